// The functions of the system's YAZ that the catalogues' searches (ZOOM), their MARCXML records and
// MARC-8 use, loaded on first use (SharedLibrary.h). Called by their own names:
// Libraries::Yaz().ZOOM_connection_create(options).
#pragma once

#include <yaz/log.h>
#include <yaz/marcdisp.h>
#include <yaz/wrbuf.h>
#include <yaz/yaz-iconv.h>
#include <yaz/zoom.h>

namespace Libraries {

#define BREVORA_YAZ_CALLS(X)                                                                                 \
    X(yaz_log_init_level) X(ZOOM_options_create) X(ZOOM_options_set) X(ZOOM_options_destroy)                   \
    X(ZOOM_connection_create) X(ZOOM_connection_connect) X(ZOOM_connection_option_set)                        \
    X(ZOOM_connection_search) X(ZOOM_connection_process) X(ZOOM_connection_last_event)                        \
    X(ZOOM_connection_get_socket) X(ZOOM_connection_get_mask) X(ZOOM_connection_fire_event_socket)            \
    X(ZOOM_connection_error) X(ZOOM_connection_destroy) X(ZOOM_query_create) X(ZOOM_query_cql)                \
    X(ZOOM_query_prefix) X(ZOOM_query_destroy) X(ZOOM_resultset_records) X(ZOOM_resultset_size)               \
    X(ZOOM_resultset_record_immediate) X(ZOOM_resultset_destroy) X(ZOOM_record_get) X(ZOOM_record_error)      \
    X(yaz_marc_create) X(yaz_marc_read_xml) X(yaz_marc_xml) X(yaz_marc_write_mode) X(yaz_marc_destroy)        \
    X(wrbuf_alloc) X(wrbuf_destroy) X(yaz_iconv_open) X(yaz_iconv) X(yaz_iconv_error) X(yaz_iconv_close)

struct YazCalls {
#define BREVORA_YAZ_MEMBER(name) decltype(&::name) name = nullptr;
    BREVORA_YAZ_CALLS(BREVORA_YAZ_MEMBER)
#undef BREVORA_YAZ_MEMBER
};

// YAZ's functions, YAZ loaded on the first call. Throws MissingLibrary when it cannot be loaded.
const YazCalls& Yaz();

}  // namespace Libraries

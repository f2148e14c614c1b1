// The shared routines of namespace Decode: text codecs, record reading and rendering, paste formats,
// ISBN normalisation, record files, text files' encodings, safe file writing. None of them needs Qt.
#pragma once

#include "isbn/NormalizeIsbn.h"
#include "files/SafeWrite.h"
#include "export/ExportFormats.h"
#include "marc/MarcExport.h"
#include "marc/MarcField.h"
#include "marc/MarcText.h"
#include "marc/MarcXml.h"
#include "marc/ParsedRecord.h"
#include "marc/PasteFormats.h"
#include "marc/RecordComposer.h"
#include "marc/RecordError.h"
#include "marc/RecordFile.h"
#include "marc/RecordText.h"
#include "marc/ResultRow.h"
#include "marc/StandardParts.h"
#include "marc/StandardRecord.h"
#include "text/TextCodecs.h"
#include "text/TextFileEncoding.h"

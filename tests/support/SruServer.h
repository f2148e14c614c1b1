// An SRU server of our own on loopback that answers every request with one body, after a delay if told:
// diagnostics, records that are no MARCXML, records too long for ISO 2709, hits without records. It
// counts the requests it was sent.
#pragma once

#include "catalogue/Target.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace TestLoopback {

class SruServer {
  public:
    explicit SruServer(std::string body, std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
        server_.Get("/db", [this, body, delay](const httplib::Request&, httplib::Response& response) {
            ++requests_;
            std::this_thread::sleep_for(delay);
            response.set_content(body, "text/xml");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~SruServer() {
        server_.stop();
        thread_.join();
    }
    Catalogue::Target Target(std::string name = "SRU") const {
        Catalogue::Target target;
        target.name = std::move(name);
        target.host = "http://127.0.0.1:" + std::to_string(port_) + "/db";
        target.timeoutSeconds = 2;
        return target;
    }
    int Requests() const { return requests_; }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::thread thread_;
};

inline std::string SruResponse(int count, const std::string& records, const std::string& diagnostics = {}) {
    return "<?xml version=\"1.0\"?><zs:searchRetrieveResponse xmlns:zs=\"http://www.loc.gov/zing/srw/\">"
           "<zs:version>1.2</zs:version><zs:numberOfRecords>" + std::to_string(count) +
           "</zs:numberOfRecords>" + (records.empty() ? "" : "<zs:records>" + records + "</zs:records>") +
           diagnostics + "</zs:searchRetrieveResponse>";
}

inline std::string SruRecord(int position, const std::string& data) {
    return "<zs:record><zs:recordSchema>info:srw/schema/1/marcxml-v1.1</zs:recordSchema>"
           "<zs:recordPacking>xml</zs:recordPacking><zs:recordData>" + data +
           "</zs:recordData><zs:recordPosition>" + std::to_string(position) + "</zs:recordPosition></zs:record>";
}

// A MARC 21 record in MARCXML with this title (none for an empty one) and these further data fields.
inline std::string MarcXml(const std::string& title, const std::string& fields = {}) {
    return "<record xmlns=\"http://www.loc.gov/MARC21/slim\"><leader>00000cam a2200000 a 4500</leader>"
           "<controlfield tag=\"001\">1</controlfield>" +
           (title.empty() ? std::string()
                          : "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">" + title +
                                "</subfield></datafield>") +
           fields + "</record>";
}

}  // namespace TestLoopback

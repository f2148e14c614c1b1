#include "service/Endpoints.h"

#include "BrevoraSettings.h"

namespace Service {

const std::array<ServiceEndpoint, 2>& ServiceEndpoints() {
    static const std::array<ServiceEndpoint, 2> endpoints = {{
        {u"（1）广东主服务器", u"http://" + std::u16string(Settings::kMainEndpointHost) + u":8080/app/",
         u"广东主服务器"},
        {u"（2）河南备用服务器",
         u"http://" + std::u16string(Settings::kBackupEndpointHost) + u"/marcserch/app/", u"河南备用服务器"},
    }};
    return endpoints;
}

}  // namespace Service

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

std::u16string AccountPageUrl(std::u16string_view host, std::u16string_view port, std::u16string_view path) {
    std::u16string url = u"http://" + std::u16string(host);
    if (!port.empty())
        url += u":" + std::u16string(port);
    return url + std::u16string(path);
}

std::u16string SignUpPageUrl() {
    return AccountPageUrl(Settings::kMainEndpointHost, Settings::kAccountPagesPort, u"/reg.htm");
}

std::u16string TopUpPageUrl() {
    return AccountPageUrl(Settings::kMainEndpointHost, Settings::kAccountPagesPort,
                          u"/Usercenter/Card_Recharge.asp");
}

}  // namespace Service

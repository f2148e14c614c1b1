// catalogue-server: the project's made-up public catalogue on a real Z39.50/SRU server (Zebra), for the
// demo and for trying brevora-marc search by hand. Prints its addresses, writes a targets list that
// points at them when asked, and runs until it is stopped (Ctrl-C or SIGTERM).
//
//   catalogue-server [--targets FILE]

#include "CatalogueServer.h"
#include "catalogue/TargetList.h"

#include <signal.h>

#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    std::string targetsFile;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--targets" && i + 1 < argc) {
            targetsFile = argv[++i];
        } else {
            std::cerr << "usage: catalogue-server [--targets FILE]\n";
            return 2;
        }
    }
    // Stopped by a signal, waited for here, so that the server and its folder are cleaned up.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    try {
        const CatalogueServer::Launcher server;
        using CatalogueServer::Charset;
        std::cout << "Z39.50 UTF-8:  " << server.Z3950(Charset::Utf8) << "\n"
                  << "Z39.50 GBK:    " << server.Z3950(Charset::Gbk) << "\n"
                  << "Z39.50 MARC-8: " << server.Z3950(Charset::Marc8) << "\n"
                  << "SRU:           " << server.Sru(Charset::Utf8) << std::endl;
        if (!targetsFile.empty()) {
            std::vector<Catalogue::Target> targets = {
                server.Target(Charset::Gbk, "演示联合目录（GBK）"),
                server.Target(Charset::Marc8, "演示西文目录（MARC-8）"),
                server.Target(Charset::Utf8, "演示目录（UTF-8）"),
                server.SruTarget("演示目录（SRU）"),
            };
            for (Catalogue::Target& target : targets)
                target.batchFallback = true;  // the demo's batch runs ask them all
            std::ofstream(targetsFile, std::ios::binary) << Catalogue::WriteTargetList(targets);
        }
        int signal = 0;
        sigwait(&stop, &signal);
    } catch (const std::exception& e) {
        std::cerr << "catalogue-server: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

// The list of public catalogues on any text: reading never fails, every problem it tells names a line of
// the text, and a list as read, written and read again is the same list (the file the program writes
// back reads as it was).
#include "FuzzInput.h"
#include "catalogue/TargetList.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Bytes(data, size);
    std::vector<std::string> problems;
    const std::vector<Catalogue::Target> read = Catalogue::ReadTargetList(text, &problems);
    for (const std::string& problem : problems)
        Fuzz::Require(problem.starts_with("第"), "a problem names no line");
    std::vector<std::string> again;
    const std::vector<Catalogue::Target> reread = Catalogue::ReadTargetList(Catalogue::WriteTargetList(read), &again);
    Fuzz::Require(reread.size() == read.size(), "a target was lost on the way back");
    for (std::size_t i = 0; i < read.size(); ++i) {
        Catalogue::Target expected = read[i];
        expected.password.clear();
        if (expected.Sru()) {  // an SRU target's port and database are not written
            expected.port = reread[i].port;
            expected.database = reread[i].database;
        }
        Fuzz::Require(reread[i] == expected, "a target reads back otherwise");
    }
    return 0;
}

// The two acquisition choices of the main window, which every request of the record service reads:
// whether brief order records may stand in for a missing full record, and whether only they are wanted.
#pragma once

namespace Search {

struct AcquisitionChoice {
    bool acceptWithoutStandard = false;
    bool acquisitionOnly = false;
};

}  // namespace Search

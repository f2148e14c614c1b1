// The library's own fields as the cataloguer keeps them in the program's settings: the template (MARC
// text field lines with {isbn}, {date} and {seq:N}), whether every export adds them, and how many records
// have had them so far, so that {seq:N} counts on from use to use and never gives a number twice.
#pragma once

#include <QString>

namespace Desktop {

struct LibraryFields {
    QString text;            // the template; empty for none
    bool onExport = false;   // every hit an export writes gets the fields
    qulonglong used = 0;     // records that have had them: the next one's {seq:N} is N + used
};

LibraryFields LoadLibraryFields();
// False when the settings could not be written.
bool SaveLibraryFields(const LibraryFields& fields);

}  // namespace Desktop

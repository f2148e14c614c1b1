/*
 * Holds the one set of seam pointers, which are borrowed: whatever Replace puts in must outlive
 * its use.
 */
#include "desktop/Seams.h"

namespace Desktop {

Seams& Current() {
    static Seams current{&QtMessageBoxes(), &QtFileDialog(), &QtShell(), &QtClipboard(), &QtKeyring()};
    return current;
}

Seams Replace(const Seams& seams) {
    Seams& current = Current();
    // Copied before anything changes, so passing the result back to Replace restores the earlier
    // seams.
    const Seams previous = current;
    if (seams.messages)
        current.messages = seams.messages;
    if (seams.files)
        current.files = seams.files;
    if (seams.shell)
        current.shell = seams.shell;
    if (seams.clipboard)
        current.clipboard = seams.clipboard;
    if (seams.keyring)
        current.keyring = seams.keyring;
    return previous;
}

}  // namespace Desktop

// The records the stand-in service answers from, and how it finds them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace RecordService {

struct CatalogueRecord {
    std::u16string text;       // the record string, directory counted in GBK bytes
    bool acquisition = false;  // brief order-level data: encoding level 3 at leader position 17
};

class Catalogue {
  public:
    // Records of an ISO 2709 file (GBK records are served as they are; UTF-8 records are rewritten with
    // their directory counted in GBK bytes, as the real service sends them).
    void AddFile(std::string_view bytes, bool utf8);

    std::size_t Size() const { return records_.size(); }
    const std::vector<CatalogueRecord>& Records() const { return records_; }

    // Records whose ISBN, ISSN or unified book number (010, 020, 011, 091 $a) has the value's ISBN key.
    std::vector<const CatalogueRecord*> ByIsbn(std::u16string_view value, bool acquisition) const;
    // Records whose title proper, other title or parallel title contains the value (ASCII case ignored).
    std::vector<const CatalogueRecord*> ByTitle(std::u16string_view value, bool acquisition) const;
    // Records whose series title (225 $a, 490 $a) contains the value (ASCII case ignored).
    std::vector<const CatalogueRecord*> BySeries(std::u16string_view value, bool acquisition) const;

  private:
    template <typename Match>
    std::vector<const CatalogueRecord*> Where(bool acquisition, Match match) const;

    std::vector<CatalogueRecord> records_;
};

}  // namespace RecordService

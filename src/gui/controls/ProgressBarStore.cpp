/*
 * Carries a bar's properties between the object and a key-value map. Read applies stored values
 * through the setters and fills gaps with fallbacks; Write does the reverse and leaves out what
 * equals its fallback. The numeric and colour fallbacks in the two have to agree, or an omitted
 * value would come back changed. Initialise sets up a new bar without a map.
 */
#include "controls/ProgressBar.h"

#include "desktop/Look.h"

// The progress bar's stored properties: a new bar's values, and reading and writing them by key with the
// window that holds the bar. Colours are stored as 24-bit numbers, red in the low byte.

namespace Controls {

namespace {

// Bits above the lowest 24 are dropped. 255 is pure red, 65280 pure green.
QColor FromStored(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace

// Text style 3, text effect 5 and the white effect colour differ from the fallbacks in Read, so
// Write has to store them for a bar that keeps them.
void ProgressBar::Initialise(const QFont& ambient) {
    SetMax(100);
    SetMin(0);
    SetValue(50);
    SetRoundedValue(5);
    setEnabled(true);
    SetTheme(1);
    SetTextForeColor(QColor(0, 0, 0));
    SetText(QStringLiteral("Vesk ProgressBar"));
    SetTextAlignment(5);
    SetTextEffect(5);
    SetTextEffectColor(QColor(255, 255, 255));
    SetTextStyle(3);
    SetOrientations(1);
    SetTextFont(ambient);
}

void ProgressBar::Read(const QVariantMap& stored, const QString& name, const QFont& ambient) {
    const auto number = [&stored](const char* key, int fallback) {
        bool ok = true;
        // An absent key leaves ok true; a present value that does not convert to an integer clears
        // it, so "abc" under Max still gives 100.
        const int value =
            stored.contains(QLatin1String(key)) ? stored.value(QLatin1String(key)).toInt(&ok) : fallback;
        return ok ? value : fallback;
    };
    SetMax(number("Max", 100));
    SetMin(number("Min", 0));
    SetValue(number("Value", 50));
    SetRoundedValue(number("RoundedValue", 5));
    setEnabled(stored.value(QStringLiteral("Enabled"), true).toBool());
    SetTheme(number("Theme", 1));
    SetTextStyle(number("TextStyle", 1));
    SetOrientations(number("Orientations", 1));
    SetText(stored.value(QStringLiteral("Text"), name).toString());
    SetTextEffectColor(FromStored(number("TextEffectColor", Stored(QColor(200, 200, 200)))));
    SetTextEffect(number("TextEffect", 1));
    SetTextAlignment(number("TextAlignment", 5));
    SetTextFont(stored.contains(QStringLiteral("TextFont"))
                    ? stored.value(QStringLiteral("TextFont")).value<QFont>()
                    : ambient);
    SetTextForeColor(FromStored(number("TextForeColor", 0)));
    SetCustomColour2(FromStored(number("PBSCustomeColor2", 0)));
    SetCustomColour1(FromStored(number("PBSCustomeColor1", 0)));
}

QVariantMap ProgressBar::Write(const QFont& ambient) const {
    QVariantMap stored;
    const auto put = [&stored](const char* key, const QVariant& value, const QVariant& fallback) {
        if (value != fallback)
            stored.insert(QLatin1String(key), value);
    };
    put("Orientations", orientations_, 1);
    put("Max", max_, 100);
    put("Min", min_, 0);
    put("Value", value_, 50);
    put("RoundedValue", rounded_, 5);
    put("Enabled", isEnabled(), true);
    put("Theme", theme_, 1);
    put("TextStyle", textStyle_, 1);
    // The font's fallback is the ambient font of the moment: a bar that matches it stores none and
    // takes whichever ambient font the next Read is given.
    if (font() != ambient)
        stored.insert(QStringLiteral("TextFont"), font());
    put("TextForeColor", Stored(textForeColor_), 0);
    put("TextAlignment", textAlignment_, 5);
    put("Text", text_, QString());
    put("TextEffectColor", Stored(textEffectColor_), Stored(QColor(200, 200, 200)));
    put("TextEffect", textEffect_, 1);
    put("PBSCustomeColor2", Stored(custom2_), 0);
    put("PBSCustomeColor1", Stored(custom1_), 0);
    return stored;
}

// In the form Read takes: keys left out here, such as Min, Max and Value, get its fallbacks 0, 100
// and 50.
QVariantMap ProgressBar::Bar1Settings() {
    return {{QStringLiteral("Theme"), 8},
            {QStringLiteral("TextStyle"), 3},
            {QStringLiteral("TextFont"), Desktop::SongTi(9)},
            {QStringLiteral("Text"), QStringLiteral("Bar1")},
            {QStringLiteral("TextEffectColor"), Stored(QColor(255, 255, 255))},
            {QStringLiteral("TextEffect"), 5}};
}

}  // namespace Controls

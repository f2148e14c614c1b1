#include "crosswalk/Pinyin.h"

#include "crosswalk/CrosswalkParts.h"

#include <algorithm>
#include <iterator>

namespace Crosswalk {

namespace {

// The toneless syllables of Mandarin: the readings ICU 72's Han-Latin transliterator (Unihan's
// kMandarin) gives the CJK Unified Ideographs U+4E00-U+9FFF with their tone marks taken off (ü as u),
// but for the interjections hm, m and n, which are no syllable of a title or a name. A test holds the
// table to ICU's own readings.
constexpr std::u16string_view kSyllables[] = {
    u"a", u"ai", u"an", u"ang", u"ao", u"ba", u"bai", u"ban", u"bang", u"bao", u"bei", u"ben", u"beng", u"bi",
    u"bian", u"biao", u"bie", u"bin", u"bing", u"bo", u"bu", u"ca", u"cai", u"can", u"cang", u"cao", u"ce",
    u"cen", u"ceng", u"cha", u"chai", u"chan", u"chang", u"chao", u"che", u"chen", u"cheng", u"chi", u"chong",
    u"chou", u"chu", u"chua", u"chuai", u"chuan", u"chuang", u"chui", u"chun", u"chuo", u"ci", u"cong", u"cou",
    u"cu", u"cuan", u"cui", u"cun", u"cuo", u"da", u"dai", u"dan", u"dang", u"dao", u"de", u"den", u"deng",
    u"di", u"dian", u"diao", u"die", u"ding", u"diu", u"dong", u"dou", u"du", u"duan", u"dui", u"dun", u"duo",
    u"e", u"ei", u"en", u"eng", u"er", u"fa", u"fan", u"fang", u"fei", u"fen", u"feng", u"fiao", u"fo", u"fou",
    u"fu", u"ga", u"gai", u"gan", u"gang", u"gao", u"ge", u"gei", u"gen", u"geng", u"gong", u"gou", u"gu",
    u"gua", u"guai", u"guan", u"guang", u"gui", u"gun", u"guo", u"ha", u"hai", u"han", u"hang", u"hao", u"he",
    u"hei", u"hen", u"heng", u"hong", u"hou", u"hu", u"hua", u"huai", u"huan", u"huang", u"hui", u"hun",
    u"huo", u"ji", u"jia", u"jian", u"jiang", u"jiao", u"jie", u"jin", u"jing", u"jiong", u"jiu", u"ju",
    u"juan", u"jue", u"jun", u"ka", u"kai", u"kan", u"kang", u"kao", u"ke", u"kei", u"ken", u"keng", u"kong",
    u"kou", u"ku", u"kua", u"kuai", u"kuan", u"kuang", u"kui", u"kun", u"kuo", u"la", u"lai", u"lan", u"lang",
    u"lao", u"le", u"lei", u"leng", u"li", u"lia", u"lian", u"liang", u"liao", u"lie", u"lin", u"ling", u"liu",
    u"lo", u"long", u"lou", u"lu", u"luan", u"lue", u"lun", u"luo", u"ma", u"mai", u"man", u"mang", u"mao",
    u"me", u"mei", u"men", u"meng", u"mi", u"mian", u"miao", u"mie", u"min", u"ming", u"miu", u"mo", u"mou",
    u"mu", u"na", u"nai", u"nan", u"nang", u"nao", u"ne", u"nei", u"nen", u"neng", u"ni", u"nian", u"niang",
    u"niao", u"nie", u"nin", u"ning", u"niu", u"nong", u"nou", u"nu", u"nuan", u"nue", u"nun", u"nuo", u"o",
    u"ou", u"pa", u"pai", u"pan", u"pang", u"pao", u"pei", u"pen", u"peng", u"pi", u"pian", u"piao", u"pie",
    u"pin", u"ping", u"po", u"pou", u"pu", u"qi", u"qia", u"qian", u"qiang", u"qiao", u"qie", u"qin", u"qing",
    u"qiong", u"qiu", u"qu", u"quan", u"que", u"qun", u"ran", u"rang", u"rao", u"re", u"ren", u"reng", u"ri",
    u"rong", u"rou", u"ru", u"rua", u"ruan", u"rui", u"run", u"ruo", u"sa", u"sai", u"san", u"sang", u"sao",
    u"se", u"sen", u"seng", u"sha", u"shai", u"shan", u"shang", u"shao", u"she", u"shei", u"shen", u"sheng",
    u"shi", u"shou", u"shu", u"shua", u"shuai", u"shuan", u"shuang", u"shui", u"shun", u"shuo", u"si", u"song",
    u"sou", u"su", u"suan", u"sui", u"sun", u"suo", u"ta", u"tai", u"tan", u"tang", u"tao", u"te", u"teng",
    u"ti", u"tian", u"tiao", u"tie", u"ting", u"tong", u"tou", u"tu", u"tuan", u"tui", u"tun", u"tuo", u"wa",
    u"wai", u"wan", u"wang", u"wei", u"wen", u"weng", u"wo", u"wu", u"xi", u"xia", u"xian", u"xiang", u"xiao",
    u"xie", u"xin", u"xing", u"xiong", u"xiu", u"xu", u"xuan", u"xue", u"xun", u"ya", u"yan", u"yang", u"yao",
    u"ye", u"yi", u"yin", u"ying", u"yo", u"yong", u"you", u"yu", u"yuan", u"yue", u"yun", u"za", u"zai",
    u"zan", u"zang", u"zao", u"ze", u"zei", u"zen", u"zeng", u"zha", u"zhai", u"zhan", u"zhang", u"zhao",
    u"zhe", u"zhen", u"zheng", u"zhi", u"zhong", u"zhou", u"zhu", u"zhua", u"zhuai", u"zhuan", u"zhuang",
    u"zhui", u"zhun", u"zhuo", u"zi", u"zong", u"zou", u"zu", u"zuan", u"zui", u"zun", u"zuo"};

bool IsSyllable(std::u16string_view letters) {
    return std::binary_search(std::begin(kSyllables), std::end(kSyllables), letters);
}

// The words of a romanization, lower-case letters only ("ü" as "u", as the syllables hold it), cut at
// spaces, hyphens and apostrophes (which ALA-LC puts between syllables).
std::vector<std::u16string> WordsOf(std::u16string_view romanized) {
    std::vector<std::u16string> words(1);
    for (const char16_t c : romanized) {
        char16_t letter = 0;
        if (c >= u'a' && c <= u'z')
            letter = c;
        else if (c >= u'A' && c <= u'Z')
            letter = static_cast<char16_t>(c - u'A' + u'a');
        else if (c == u'\u00FC' || c == u'\u00DC')
            letter = u'u';
        else if (c == u'\u0308')
            continue;  // a combining diaeresis over u
        if (letter != 0) {
            words.back() += letter;
        } else if (!words.back().empty()) {
            if (c >= u'0' && c <= u'9')
                return {};  // a number stands for no Han character here
            words.emplace_back();
        }
    }
    if (words.back().empty())
        words.pop_back();
    return words;
}

// Every way `word` is `count` syllables, the first found first (longer syllables tried first).
bool Segment(std::u16string_view word, std::size_t count, std::vector<std::u16string>& out) {
    if (word.empty())
        return count == 0;
    if (count == 0)
        return false;
    for (std::size_t length = std::min<std::size_t>(6, word.size()); length > 0; --length) {
        const std::u16string head(word.substr(0, length));
        if (!IsSyllable(head))
            continue;
        out.push_back(head);
        if (Segment(word.substr(length), count - 1, out))
            return true;
        out.pop_back();
    }
    return false;
}

// The syllables of the words from `from` on, `count` of them in all.
bool SegmentWords(const std::vector<std::u16string>& words, std::size_t from, std::size_t count,
                  std::vector<std::u16string>& out) {
    if (from == words.size())
        return count == 0;
    const std::u16string& word = words[from];
    for (std::size_t k = 1; k <= std::min(count, word.size()); ++k) {
        const std::size_t before = out.size();
        if (Segment(word, k, out) && SegmentWords(words, from + 1, count - k, out))
            return true;
        out.resize(before);
    }
    return false;
}

}  // namespace

std::optional<std::vector<std::u16string>> AlignedSyllables(std::u16string_view han, std::u16string_view romanized) {
    std::size_t count = 0;
    for (const char16_t c : han) {
        if (IsHan(c)) {
            ++count;
            continue;
        }
        // Spaces and punctuation stand between the characters; anything else (a digit, a Latin letter,
        // kana) has no syllable of its own in the romanization to align.
        const bool between = c == u' ' || c == u'\u3000' || (c >= 0x3001 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F) ||
                             c == u'\u00B7' || c == u'\u30FB' || c == u',' || c == u'.' || c == u':' || c == u';' ||
                             c == u'/' || c == u'=' || c == u'(' || c == u')' || c == u'-';
        if (!between)
            return std::nullopt;
    }
    if (count == 0)
        return std::nullopt;
    const std::vector<std::u16string> words = WordsOf(romanized);
    if (words.empty())
        return std::nullopt;
    std::vector<std::u16string> syllables;
    if (!SegmentWords(words, 0, count, syllables))
        return std::nullopt;
    return syllables;
}

bool IsPinyinSyllable(std::u16string_view letters) {
    return IsSyllable(letters);
}

char16_t PinyinCode(PinyinForm form) {
    return form == PinyinForm::Nlc ? u'9' : u'A';
}

std::u16string PinyinText(const std::vector<std::u16string>& syllables, PinyinForm form) {
    std::u16string text;
    for (const std::u16string& syllable : syllables) {
        if (!text.empty())
            text += u' ';
        text += syllable;
        if (form == PinyinForm::Calis && !syllable.empty())
            text[text.size() - syllable.size()] = static_cast<char16_t>(text[text.size() - syllable.size()] - u'a' + u'A');
    }
    return text;
}

}  // namespace Crosswalk

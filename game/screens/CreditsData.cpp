/*
 * Reads the credits script at two levels. The outer object skips "credits" and "{" and, for each
 * "entry", parses a new Entry from the same text before storing it. An Entry appends each
 * "caption" and "person" line to its own list in file order and reads "time" as an unsigned
 * number. "}" stops either level, and each new outer parse empties the entry list first.
 */
#include "game/screens/CreditsData.h"

#include "engine/core/TextConversion.h"

CreditsData::Entry::Entry() : zov::ScriptResource("CreditsData::Entry"), time(0)
{
    RegisterKeyword("entry", &zov::TextScript::Nothing);
    RegisterKeyword("{", &zov::TextScript::Nothing);
    RegisterKeyword("caption",
                    [this](unsigned int& pos, const std::string& text) { return ReadLine(captions, pos, text); });
    RegisterKeyword("person",
                    [this](unsigned int& pos, const std::string& text) { return ReadLine(persons, pos, text); });
    // Base 0, like every number of these files: "010" is octal 8.
    RegisterKeyword("time", [this](unsigned int& pos, const std::string& text) {
        (void)zov::StringToUnsigned(time, pos, text);
        return 0L;
    });
    RegisterKeyword("}", [this](unsigned int& pos, const std::string& text) { return Stop(pos, text); });
}

zov::Result CreditsData::Entry::OnParseBegin()
{
    // The time keeps its value: only the lines start afresh.
    captions.clear();
    persons.clear();
    return zov::ZOV_OK;
}

long CreditsData::Entry::ReadLine(std::vector<std::wstring>& lines, unsigned int& pos, const std::string& text)
{
    std::string line;
    (void)zov::StringToString(line, pos, text);
    lines.push_back(zov::Utf8ToWide(line));
    return 0;
}

CreditsData::CreditsData() : zov::ScriptResource("CreditsData")
{
    RegisterKeyword("credits", &zov::TextScript::Nothing);
    RegisterKeyword("{", &zov::TextScript::Nothing);
    RegisterKeyword("entry", [this](unsigned int& pos, const std::string& text) { return ReadEntry(pos, text); });
    RegisterKeyword("}", [this](unsigned int& pos, const std::string& text) { return Stop(pos, text); });
}

zov::Result CreditsData::OnParseBegin()
{
    entries.clear();
    return zov::ZOV_OK;
}

long CreditsData::ReadEntry(unsigned int& pos, const std::string& text)
{
    // Made new for each entry, so its time starts at 0 from the constructor and nothing carries
    // over from the previous entry.
    Entry entry;
    const zov::Result result = entry.ParseAt(pos, text);
    // A failed entry is not stored and its error ends this keyword, but the entries read before it
    // stay.
    if (zov::Failed(result))
        return result;
    entries.push_back(entry);
    return 0;
}

/*
 * Parses description text into sections of key and value settings, and answers typed lookups on
 * them. Load starts with an unnamed head section and strips '#' comments. Each remaining line then
 * either opens a new section, when it is a bare section word, or adds its key and values to the
 * newest section. Number, Word and All read back what Load stored.
 */
#include "Description.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace soundgen {

double Section::Number(const std::string& key, double fallback, size_t index) const
{
    auto it = settings.find(key);
    // A missing key, or one with no value at index, gives the fallback; "freq 300" read at index 1
    // does. A non-numeric value reads as 0 through atof.
    if (it == settings.end() || it->second.size() <= index)
        return fallback;
    return std::atof(it->second[index].c_str());
}

std::string Section::Word(const std::string& key, const std::string& fallback) const
{
    auto it = settings.find(key);
    return it == settings.end() || it->second.empty() ? fallback : it->second[0];
}

std::vector<std::string> Section::All(const std::string& key) const
{
    std::vector<std::string> out;
    // Equal keys stay in insertion order in the multimap, so the values come out line by line.
    auto range = settings.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        out.insert(out.end(), it->second.begin(), it->second.end());
    return out;
}

bool Description::Load(const std::string& path, const std::vector<std::string>& sectionWords)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "soundgen: cannot read %s\n", path.c_str());
        return false;
    }
    // Resetting to a single empty head section keeps repeated loads from piling up sections.
    sections.assign(1, Section());
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string key;
        if (!(words >> key))
            continue;
        std::vector<std::string> values;
        for (std::string value; words >> value;)
            values.push_back(value);
        // A section word that is followed by values is stored as an ordinary setting instead.
        if (values.empty() && std::find(sectionWords.begin(), sectionWords.end(), key) != sectionWords.end()) {
            sections.push_back(Section());
            sections.back().kind = key;
            continue;
        }
        sections.back().settings.emplace(key, values);
    }
    return true;
}

} // namespace soundgen

// The text descriptions soundgen reads: one setting a line ("key values"),
// '#' starts a comment, and a line holding only a section word ("layer",
// "track") opens a section that the following settings belong to.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace soundgen {

struct Section {
    std::string kind; // empty for the settings before the first section
    // Every value of a key, line after line ("notes" lines add up).
    std::multimap<std::string, std::vector<std::string>> settings;

    // The first value of a key as a number, or the fallback.
    double Number(const std::string& key, double fallback, size_t index = 0) const;
    std::string Word(const std::string& key, const std::string& fallback) const;
    // The values of every line of a key, in order.
    std::vector<std::string> All(const std::string& key) const;
    bool Has(const std::string& key) const { return settings.count(key) != 0; }
};

struct Description {
    std::string name;
    std::vector<Section> sections; // [0] is the head

    // False with a message on stderr when the file cannot be read.
    bool Load(const std::string& path, const std::vector<std::string>& sectionWords);
};

} // namespace soundgen

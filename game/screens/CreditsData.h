#pragma once

#include "engine/core/ScriptResource.h"

#include <cstdint>
#include <string>
#include <vector>

// The credits the main menu rolls: blocks of caption lines and name lines,
// each shown for its time, in file order.
class CreditsData : public zov::ScriptResource {
public:
    // One block: its captions and names in file order and its time in ticks.
    class Entry : public zov::ScriptResource {
    public:
        Entry();
        zov::Result OnParseBegin() override;

        std::vector<std::wstring> captions;
        std::vector<std::wstring> persons;
        uint32_t time;

    private:
        long ReadLine(std::vector<std::wstring>& lines, unsigned int& pos, const std::string& text);
    };

    CreditsData();
    zov::Result OnParseBegin() override;

    const std::vector<Entry>& GetEntries() const { return entries; }

    std::vector<Entry> entries;

private:
    long ReadEntry(unsigned int& pos, const std::string& text);
};

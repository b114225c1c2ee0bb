// The script tokenizer and the value readers: every step moves forward, a
// script with handlers that read values ends, and the number reader reads
// what atof reads.
#include "FuzzSupport.h"

#include "engine/core/Script.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kDelimiters = " \r\n\t";

// atof in the "C" locale (the fuzzer never sets another), rounded to float
// the way an assignment of its result would be.
void CheckFloat(const std::string& token)
{
    const float expected = static_cast<float>(std::atof(token.c_str()));
    const float got = zov::ParseFloat(token);
    if (std::isnan(expected)) {
        FUZZ_CHECK(std::isnan(got));
        return;
    }
    FUZZ_CHECK(std::memcmp(&expected, &got, sizeof(float)) == 0);
}

void Tokens(const std::string& text)
{
    unsigned int pos = 0;
    while (pos < text.size()) {
        const unsigned int before = pos;
        zov::SkipDelimiters(text, pos, kDelimiters);
        FUZZ_CHECK(pos >= before && pos <= text.size());
        if (pos >= text.size())
            break;
        const unsigned int start = pos;
        const std::string token = zov::ExtractToken(text, pos, kDelimiters);
        FUZZ_CHECK(pos > start && pos <= text.size());
        FUZZ_CHECK(token.size() <= pos - start);
        FUZZ_CHECK(zov::LineOf(text, pos) >= 1);
        CheckFloat(token);
        (void)zov::ParseInt(token);
        (void)zov::ParseUnsigned(token);
    }
}

void Readers(const std::string& text)
{
    unsigned int pos = 0;
    for (unsigned step = 0; pos < text.size(); ++step) {
        const unsigned int before = pos;
        float f = 0.0f;
        int32_t i = 0;
        uint32_t u = 0;
        bool b = false;
        std::string s;
        switch (step % 5) {
        case 0: zov::StringToFloat(f, pos, text); break;
        case 1: zov::StringToInt(i, pos, text); break;
        case 2: zov::StringToUnsigned(u, pos, text); break;
        case 3: zov::StringToBool(b, pos, text); break;
        default: zov::StringToString(s, pos, text); break;
        }
        FUZZ_CHECK(pos > before && pos <= text.size());
    }
}

// A script of the resource kind, with a keyword per reader.
class ValueScript : public zov::TextScript {
public:
    ValueScript()
    {
        RegisterBlockKeywords("values");
        // clang-format off
        RegisterKeyword("f", [this](unsigned int& pos, const std::string& t) { return zov::StringToFloat(f, pos, t); });
        RegisterKeyword("i", [this](unsigned int& pos, const std::string& t) { return zov::StringToInt(i, pos, t); });
        RegisterKeyword("u",
                        [this](unsigned int& pos, const std::string& t) { return zov::StringToUnsigned(u, pos, t); });
        RegisterKeyword("b", [this](unsigned int& pos, const std::string& t) { return zov::StringToBool(b, pos, t); });
        RegisterKeyword("s", [this](unsigned int& pos, const std::string& t) { return zov::StringToString(s, pos, t); });
        // clang-format on
    }

    float f = 0.0f;
    int32_t i = 0;
    uint32_t u = 0;
    bool b = false;
    std::string s;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Tokens(text);
    Readers(text);
    ValueScript script;
    unsigned int pos = 0;
    (void)script.ParseAt(pos, text);
    FUZZ_CHECK(pos <= text.size());
    fuzz::EndInput();
    return 0;
}

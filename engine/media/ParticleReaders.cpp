/*
 * Parses the text forms of particle fields. Vectors are three floats; angles are read in degrees,
 * scaled by kDegreesToAngle and truncated to 32 or 16 bits. Envelopes are written as "{ position :
 * value ... }", and ReadEnvelope fills an Envelope using a value reader given for each type. Each
 * reader moves pos past the text it consumed.
 */
#include "engine/media/ParticleReaders.h"

#include "engine/core/Result.h"
#include "engine/core/Script.h"
#include "engine/media/ParticleMath.h"

namespace zov {

namespace {

const char* const kReaderDelimiters = " \n\t\r";

// Where an envelope may end: only blanks are skipped before the brace test,
// never comments.
void SkipBlanks(const std::string& text, unsigned int& pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\r' || text[pos] == '\n' || text[pos] == '\t'))
        ++pos;
}

int32_t ReadAngle(unsigned int& pos, const std::string& text)
{
    float degrees = 0.0f;
    StringToFloat(degrees, pos, text);
    return TruncateToInt32(degrees * kDegreesToAngle);
}

template <class T, class ReadValue>
long ReadEnvelope(Envelope<T>& envelope, unsigned int& pos, const std::string& text, ReadValue readValue)
{
    // The envelope is cleared first, so a read that ends with ZOV_E_INVALID keeps only the keys
    // read before the error.
    envelope.Clear();
    std::string token;
    StringToString(token, pos, text);
    if (token != "{")
        return ZOV_E_INVALID;
    for (;;) {
        SkipBlanks(text, pos);
        if (pos < text.size() && text[pos] == '}') {
            ++pos;
            return ZOV_OK;
        }
        SkipDelimiters(text, pos, kReaderDelimiters);
        // ParseInt reads as a 32-bit strtol in base 0 does: 010 is 8, 0x10 is 16.
        const uint8_t position = static_cast<uint8_t>(ParseInt(ExtractToken(text, pos, kReaderDelimiters)) & 0xFF);
        StringToString(token, pos, text);
        if (token != ":")
            return ZOV_E_INVALID;
        T value = T();
        readValue(value, pos, text);
        // Keys must rise: "{ 0 : 1 128 : 2 64 : 3 }" keeps (0, 1) and (128, 2) and drops 64 after
        // reading its value. A repeated position is dropped the same way.
        if (envelope.mKeys.empty() || position > envelope.mKeys.back().first)
            envelope.AddKey(position, value);
    }
}

} // namespace

long StringToVec3(Vec3& value, unsigned int& pos, const std::string& text)
{
    // The three floats are read in x, y, z order, each moving pos forward.
    StringToFloat(value.x, pos, text);
    StringToFloat(value.y, pos, text);
    StringToFloat(value.z, pos, text);
    return ZOV_OK;
}

long StringToAngle16(int16_t& value, unsigned int& pos, const std::string& text)
{
    // Only the low 16 bits of the 32-bit angle are kept, so 65636 becomes 100.
    value = static_cast<int16_t>(static_cast<uint32_t>(ReadAngle(pos, text)) & 0xFFFF);
    return ZOV_OK;
}

long StringToAngle(int32_t& value, unsigned int& pos, const std::string& text)
{
    value = ReadAngle(pos, text);
    return ZOV_OK;
}

long StringToFloatEnvelope(Envelope<float>& value, unsigned int& pos, const std::string& text)
{
    return ReadEnvelope(value, pos, text,
                        [](float& v, unsigned int& p, const std::string& t) { StringToFloat(v, p, t); });
}

long StringToColorEnvelope(Envelope<ARGB>& value, unsigned int& pos, const std::string& text)
{
    return ReadEnvelope(value, pos, text, [](ARGB& v, unsigned int& p, const std::string& t) {
        uint32_t colour = 0;
        // The colour is read as one unsigned number and wrapped in ARGB.
        StringToUnsigned(colour, p, t);
        v = ARGB(colour);
    });
}

} // namespace zov

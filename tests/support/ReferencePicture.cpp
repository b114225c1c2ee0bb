/*
 * Compares a drawn RGBA picture with a reference PNG read through stb_image, or writes the
 * reference when asked to, and writes pictures as PNG files. The stb_image_write implementation is
 * compiled into this file as static functions.
 */
#include "support/ReferencePicture.h"

#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <stb/stb_image.h>
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstdlib>

namespace test {

void ExpectMatchesReference(const std::vector<uint8_t>& actual, unsigned size, const char* reference,
                            const std::string& savedName)
{
    ASSERT_EQ(actual.size(), size_t(size) * size * 4);
    const int stride = static_cast<int>(size * 4);
    // Any set value turns on update mode, even an empty one; GTEST_SKIP returns, so no comparison
    // is made.
    if (std::getenv("ZOV_UPDATE_REFERENCE")) {
        ASSERT_TRUE(stbi_write_png(reference, size, size, 4, actual.data(), stride)) << reference;
        GTEST_SKIP() << "reference written: " << reference;
    }
    int w = 0, h = 0, channels = 0;
    const std::string bytes = ReadFile(reference);
    // Asks for four channels, so the decoded reference has the same layout as the drawn picture
    // whatever the PNG stores.
    uint8_t* expected = stbi_load_from_memory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    ASSERT_NE(expected, nullptr) << "cannot read " << reference;
    ASSERT_EQ(w, static_cast<int>(size));
    ASSERT_EQ(h, static_cast<int>(size));

    size_t different = 0;
    uint64_t total = 0;
    // Alpha is ignored. A pixel counts as different when any colour channel is off by more than 8.
    for (size_t i = 0; i < actual.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(actual[i + c]) - int(expected[i + c]));
            worst = std::max(worst, d);
            total += d;
        }
        different += worst > 8;
    }
    stbi_image_free(expected);
    const double meanError = double(total) / (double(size) * size * 3);
    const std::string saved = TempPath(savedName);
    // Uses the same limits as the expectations below, so a picture is saved only when one of them
    // fails. For a 256 x 256 picture, up to 131 pixels may differ.
    if (different > size * size / 500 || meanError > 0.5)
        stbi_write_png(saved.c_str(), size, size, 4, actual.data(), stride);
    EXPECT_LE(different, size * size / 500) << "pixels off by more than 8; the picture drawn: " << saved;
    EXPECT_LE(meanError, 0.5) << "the picture drawn: " << saved;
}

// Returns false without writing if the byte count does not match width x height x 4.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, unsigned width, unsigned height)
{
    return rgba.size() == size_t(width) * height * 4 &&
           stbi_write_png(path.c_str(), static_cast<int>(width), static_cast<int>(height), 4, rgba.data(),
                          static_cast<int>(width * 4)) != 0;
}

} // namespace test

#pragma once

#include "engine/core/SaveContainers.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include <string>

// The player's settings: music and sound volume, screen resolution, full
// screen, help messages. Made at start-up: finds which of the three
// resolutions the display adapter shows and at which rate, reads
// "options.dat", switches the video mode and sets the volumes. Saved only
// when a script asks.
class GameOptions {
public:
    enum EScreenResolution { ESR_800X600 = 0, ESR_1024X768 = 1, ESR_1280X1024 = 2, ESR_MAX_RESOLUTIONS = 3 };
    // A resolution with no rate: the adapter has no such mode.
    static constexpr unsigned kNoRefreshRate = 0xFFFFFFFFu;
    // Rates from this one up are not used.
    static constexpr unsigned kRefreshRateLimit = 86;

    // The folder "options.dat" lives in, without a trailing backslash.
    explicit GameOptions(const std::string& dataFolder);

    // Takes the best supported mode for ESR_MAX_RESOLUTIONS, any value
    // outside 0..2 and a mode the adapter lacks, stores the choice and
    // switches to it unless the desktop's settings are to be kept.
    void ApplyVideoMode(int resolution);
    void SaveGameOptions();
    // False for ESR_MAX_RESOLUTIONS and anything outside 0..2.
    [[nodiscard]] bool CanSupportScreenResolution(int resolution) const;

    float GetMusicVolume() const { return mMusicVol; }
    float GetSoundVolume() const { return mSoundVol; }
    // Each sets one of the two volumes the engine plays with.
    void SetMusicVolume(float volume);
    void SetSoundVolume(float volume);
    EScreenResolution GetScreenResolution() const { return mScreenResolution; }
    bool GetFullscreen() const { return mFullscreen; }
    // Switches again at the current resolution.
    void SetFullscreen(bool fullscreen);
    bool GetShowHelps() const { return mShowHelps; }
    void SetShowHelps(bool show) { mShowHelps = show; }
    unsigned GetSupportedMaxRefreshRate(int resolution) const;
    const std::string& GetFilePath() const { return mFilePath; }

private:
    friend class boost::serialization::access;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        ar& boost::serialization::make_nvp("mMusicVol", mMusicVol);
        ar& boost::serialization::make_nvp("mSoundVol", mSoundVol);
        int resolution = mScreenResolution;
        ar& boost::serialization::make_nvp("mScreenResolution", resolution);
        mScreenResolution = Normalised(resolution);
        ar& boost::serialization::make_nvp("mFullscreen", mFullscreen);
        ar& boost::serialization::make_nvp("mShowHelps", mShowHelps);
        // Files of the first version carried the rates found on the adapter
        // that wrote them; they win over the ones just found.
        if (Archive::is_loading::value && version == 0)
            ar& boost::serialization::make_nvp("mSupportedMaxRefreshRates", mSupportedMaxRefreshRates);
    }

    // Anything but the three modes means the best supported one.
    static EScreenResolution Normalised(int resolution);

    void EnumerateVideoModes();
    void LoadGameOptions();
    // Both volume settings, the music's first.
    void ApplyVolumes();
    void ApplyMusicVolume();
    void ApplySoundVolume();

    float mMusicVol;
    float mSoundVol;
    EScreenResolution mScreenResolution;
    bool mFullscreen;
    bool mShowHelps;
    boost::array<unsigned, ESR_MAX_RESOLUTIONS> mSupportedMaxRefreshRates;
    std::string mFilePath;
};

BOOST_CLASS_VERSION(GameOptions, 1)

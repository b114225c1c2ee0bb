// A 9 x 7 field of 60-unit cells centred on an 800 x 600 interface, with
// every effect the field makes recorded, and the words to read what an
// egg bonus action started.
#pragma once

#include "EffectRecorder.h"
#include "FieldTestUtil.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace test {

// Kinds that take any egg bonus.
const char kPlainLetters[] = "PGCKF";

// A board without groups: kinds cycle along rows and, shifted by two,
// down columns. Each "column,row=token" of the changes replaces one egg;
// a token "+x" adds the signs x to the egg that stands there.
inline std::string PlainBoard(const std::string& changes = "", int columns = 9, int rows = 7)
{
    std::vector<std::vector<std::string>> tokens(rows, std::vector<std::string>(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            tokens[r][c] = std::string(1, kPlainLetters[(c + 2 * r) % 5]);
    std::istringstream words(changes);
    std::string change;
    while (words >> change) {
        int c = 0, r = 0;
        char token[8] = {0};
        if (std::sscanf(change.c_str(), "%d,%d=%7s", &c, &r, token) != 3 || c >= columns || r >= rows) {
            ADD_FAILURE() << "bad change " << change;
            continue;
        }
        tokens[r][c] = token[0] == '+' ? tokens[r][c] + (token + 1) : std::string(token);
    }
    std::string out;
    for (const auto& row : tokens) {
        for (size_t c = 0; c < row.size(); ++c)
            out += (c ? " " : "") + row[c];
        out += "\n";
    }
    return out;
}

// Cells of 60 units on an 800 x 600 interface; the effects manager is
// emptied after each test.
class SixtyUnitFieldTest : public FieldTest {
protected:
    static constexpr float kUnit = 60.0f;

    ~SixtyUnitFieldTest() override
    {
        // Cells hand their glows to the manager when they go: before it is emptied.
        field.ClearLinks();
        for (int r = 0; r < kFieldMaxRows; ++r)
            for (int c = 0; c < kFieldMaxColumns; ++c)
                field.SetCell(c, r, Field::CellPtr());
        EffectsManager::Instance()->Clear();
    }

    void Load60(const std::string& text, LocationConfig::StageConfig stage = PlainStage(1, 1))
    {
        const auto rows = BoardTokens(text);
        const float halfWidth = kUnit / 2 * static_cast<float>(rows[0].size());
        const float halfHeight = kUnit / 2 * static_cast<float>(rows.size());
        LoadBoard(field, text, stage);
        field.SetRect(-halfWidth, halfHeight, halfWidth, -halfHeight);
        field.LayoutCells();
        field.FindGroups(true);
        EXPECT_FALSE(field.GetDestroyMask().any()) << "the fixture has a group";
    }
};

class BonusActionTest : public SixtyUnitFieldTest {
protected:
    // Gives the egg the bonus and destroys it: the action fires in the
    // first update of the resolve. The effects it made, in order, without
    // the glows and bursts of the eggs themselves.
    std::vector<boost::shared_ptr<RecordedEffect>> Fire(int column, int row, EEggBonusType bonus)
    {
        EXPECT_TRUE(field.GetCell(column, row)->SetBonus(bonus));
        recorder.effects.clear();
        field.MarkForDestroy(column, row);
        field.Update(16);
        // A fresh egg in the firing egg's slot shows the marks it is sent.
        const EEggType kind = field.GetCell(column, row)->mKind;
        field.SetCell(column, row, GameFieldCell::Create(kind));
        field.LayoutCells();
        std::vector<boost::shared_ptr<RecordedEffect>> made;
        for (const auto& effect : recorder.effects)
            if (effect->name != "fx_particle_system" || IsActionBurst(*effect))
                made.push_back(effect);
        return made;
    }

    static bool IsActionBurst(const RecordedEffect& effect)
    {
        const std::string file = effect.Has("ps_file") ? effect.Get<std::string>("ps_file") : "";
        for (const char* name : {"fx_recolor_egg", "fx_stone_destroy", "fx_stone_cell_destroy",
                                 "fx_glorus_power_destroy", "fx_glorus_cell_destroy"})
            if (file == std::string("resources\\effects\\") + name + ".ps")
                return true;
        return false;
    }

    // The slot under a point in screen pixels.
    std::string SlotAtPixel(float x, float y) const
    {
        const float kx = PixelScale();
        const float left = 400.0f - kUnit / 2 * field.GetColumns();
        const float top = 300.0f - kUnit / 2 * field.GetRows();
        const int c = static_cast<int>(std::floor((x / kx - left) / kUnit));
        const int r = static_cast<int>(std::floor((y / kx - top) / kUnit));
        return std::to_string(c) + "," + std::to_string(r);
    }
    static float PixelScale()
    {
        return static_cast<float>(zov::Render::Instance()->GetPresentParams().BackBufferWidth) / 800.0f;
    }

    // What the effect's callback does, with the marks of earlier callbacks
    // forgotten: the slots it marks, else the slots of the bursts it makes,
    // else "-".
    std::string Hit(RecordedEffect& effect)
    {
        field.FindGroups(true);
        const size_t before = recorder.effects.size();
        if (!effect.RunCallback())
            return "";
        std::string out;
        const CellMask& mask = field.GetDestroyMask();
        for (int index = 0; index < field.GetColumns() * field.GetRows(); ++index)
            if (mask[index])
                out += (out.empty() ? "" : " ") + std::to_string(index % field.GetColumns()) + "," +
                       std::to_string(index / field.GetColumns());
        for (size_t i = before; out.empty() && i < recorder.effects.size(); ++i)
            if (recorder.effects[i]->Has("emitter_position")) {
                const zov::Vec3 p = recorder.effects[i]->Get<zov::Vec3>("emitter_position");
                const std::string file = recorder.effects[i]->Get<std::string>("ps_file");
                out += file.substr(file.rfind('\\') + 1) + " " + SlotAtPixel(p.x, p.y);
            }
        return out.empty() ? "-" : out;
    }

    // One word per effect: the short name of a burst, or the target of a
    // callback, with "@" and the delay of a delayed job; blasts by name.
    std::vector<std::string> Read(const std::vector<boost::shared_ptr<RecordedEffect>>& made)
    {
        std::vector<std::string> words;
        for (const auto& effect : made) {
            std::string word;
            if (effect->name == "fx_particle_system") {
                const std::string file = effect->Get<std::string>("ps_file");
                const zov::Vec3 p = effect->Get<zov::Vec3>("emitter_position");
                word = file.substr(file.rfind('\\') + 1) + " " + SlotAtPixel(p.x, p.y);
            } else if (!effect->Has("callback")) {
                word = effect->name;
            } else {
                word = Hit(*effect);
            }
            if (effect->Has("total_time"))
                word += "@" + std::to_string(effect->Get<unsigned int>("total_time"));
            words.push_back(word);
        }
        return words;
    }

    // Made before the test loads its board: the eggs' glows are recorded too.
    EffectRecorder recorder;
};

} // namespace test

#pragma once
// The vibration test screen: before its first frame it writes a report of the device and of the
// vibrator's capabilities into the console label; the tester types comma-separated timings
// (milliseconds) into the field, chooses with the toggle whether the pattern repeats, and plays
// or cancels the waveform with the two buttons.
//
// Each end of an edit replaces the timings: one per comma-separated piece (empty pieces count),
// each a 32-bit decimal (white space around it and a leading sign allowed); a piece that does not
// parse stays 0, adds an error line to the console and counts in parseErrors, which blocks
// playing until an edit without errors. The console keeps every line until the screen is left.
//
// Leaving the screen unsubscribes the handlers and cancels a repeating waveform it started, which
// would otherwise buzz on after the screen has gone.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/haptics/Vibrator.h"

namespace Orbin::Vibrator {

class VibratorController : public engine::Component {
public:
    engine::Ref<Vibrator> vibrator;              ///< the bridge to the phone's vibrator
    engine::Ref<engine::Text> console;           ///< shows the report and the error lines
    engine::Ref<engine::InputField> timingsField;///< where the timings are typed
    engine::Ref<engine::Toggle> repeat;          ///< on: the waveform repeats from its first timing
    engine::Ref<engine::Button> play;            ///< plays the waveform
    engine::Ref<engine::Button> cancel;          ///< stops vibrating

    static void describe(engine::Fields<VibratorController>& f) {
        f.add("vibrator", &VibratorController::vibrator);
        f.add("console", &VibratorController::console);
        f.add("timingsField", &VibratorController::timingsField);
        f.add("repeat", &VibratorController::repeat);
        f.add("play", &VibratorController::play);
        f.add("cancel", &VibratorController::cancel);
    }

    /// Plays the parsed timings (repeat 0 with the toggle on, -1 off), or reports in the console
    /// why not. Before any edit there are no timings and nothing plays (a warning in the log).
    void TestWaveForm();

    /// The timings of the last edit; absent before the first.
    const std::optional<std::vector<std::int64_t>>& Timings() const { return timings; }
    /// Pieces of the last edit that did not parse.
    std::int32_t ParseErrors() const { return parseErrors; }

protected:
    void started() override;
    void destroying() override;

private:
    /// Appends the device and vibrator report to `out`, line by line (so a failing Java call
    /// leaves the lines before it).
    void WriteReport(std::string& out);
    void TimingsFieldEndEditHandler(const std::string& text);
    void CancelClickHandler();
    /// Adds `lines` to the console's text.
    void AppendToConsole(const std::string& lines);

    std::optional<std::vector<std::int64_t>> timings;  ///< parsed timings; absent until the first edit
    std::int32_t parseErrors = 0;                      ///< bad pieces of the last edit
    bool repeating_ = false;  ///< a repeating waveform was played and not cancelled since
};

}  // namespace Orbin::Vibrator

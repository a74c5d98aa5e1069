#include "HeadlessGame.h"

#include <utility>

#include "AppDelegate.h"
#include "DemoScript.h"
#include "GameState.h"
#include "HostServices.h"
#include "engine/engine.h"

namespace desktop {

int playHeadless(const engine::RunnerOptions& options, engine::RunnerHooks hooks) {
    AppDelegate app;
    hooks.background = [&app] { app.didEnterBackground(); };
    hooks.foreground = [&app] { app.willEnterForeground(); };
    hooks.host = &sendHostCallback;
    hooks.settingsFile = AppDelegate::kSettingsFile;
    return engine::runHeadless(options, std::move(hooks), demoScript(), [&app] {
        auto& d = engine::Director::instance();
        HostUi ui;
        ui.quit = [] { engine::log("the host would close the game now"); };
        // No data folder: no Pictures either (never one in the current folder).
        const auto& data = d.files().writableFolder();
        registerHostServices(d.bridge(), ui, data.empty() ? data : data / "Pictures");
        // A fresh game each run, as a new process starts it, when one program plays several.
        resetSharedState();
        app.didFinishLaunching();
    });
}

}  // namespace desktop

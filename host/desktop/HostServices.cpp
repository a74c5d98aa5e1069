/*
 * Links the bridge's calls from the game to the desktop, and carries the host's callbacks back
 * into the game. Registration puts handlers on the bridge; each either does nothing or runs a
 * function of the HostUi it was given, skipping one that is not set. A shared screenshot takes the
 * longest path: its name is checked, the game's own save is checked, the file is copied under a
 * free name, and the game is told that sharing is over. The choice of Pictures folder is a
 * separate step, whose result the caller passes in at registration.
 */
#include "HostServices.h"

#include <unistd.h>
#include <ctime>
#include <fstream>
#include <system_error>

#include "AndroidJNI.h"
#include "demoClass.h"
#include "engine/engine.h"

namespace desktop {

namespace fs = std::filesystem;

namespace {

// A plain file name of the writable folder: no folder part, nothing that climbs out.
bool isPlainFileName(std::string_view name) {
    // The slash test also keeps out absolute paths, which would replace the writable folder when
    // joined to it with the / operator. A zero byte would end the name early in a system call, so
    // the file opened would not be the one checked. Dots inside a longer name, as in "a..png", are
    // allowed.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Local time to the second, 19 characters for a four-digit year, well within the buffer.
// localtime_r fills our own struct, where localtime would use one shared by all threads.
std::string stampFor(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H-%M-%S", &local);
    return buf;
}

// The largest screenshot a share copies: the game's is a few megabytes at most.
constexpr std::size_t kLargestPicture = 64 * engine::kSmallFileLimit;

// Gives `tmp` the name `target` only if that name is free. A hard link fails when the name
// exists; where the folder's file system has no links, a copy that refuses to overwrite.
bool claimName(const fs::path& tmp, const fs::path& target, bool& taken, std::error_code& ec) {
    taken = false;
    // Making the link tests the name and takes it in one step, so another program cannot create
    // the same file between a check and a write.
    fs::create_hard_link(tmp, target, ec);
    if (!ec) {
        return true;
    }
    // `taken` tells the caller which failure this is: true means try another name, false means the
    // folder itself refuses and `ec` says why.
    if (ec == std::errc::file_exists) {
        taken = true;
        return false;
    }
    ec.clear();
    if (fs::copy_file(tmp, target, fs::copy_options::none, ec)) {
        return true;
    }
    taken = ec == std::errc::file_exists;
    return false;
}

void shareScreenshot(const HostUi& ui, const fs::path& picturesFolder,
                     const std::optional<std::string>& arg) {
    // A call without an argument becomes an empty name, which isPlainFileName refuses. That path
    // still reaches the callback at the end.
    const std::string name = arg.value_or("");
    const engine::Files& files = engine::Director::instance().files();
    if (!isPlainFileName(name)) {
        engine::logf("share: \"%s\" is not a file of the game's folder; nothing shared",
                     name.c_str());
    } else if (const auto failed = files.saveFailure(name);
               failed || files.writableFolder().empty()) {
        // The game could not save the picture (and logged why): what is there is an old one.
        if (ui.notice) {
            // `failed` holds the reason when the save went wrong. When it is empty, this branch
            // was reached because there is no writable folder, hence the other text.
            ui.notice("Could not save the picture: " +
                      failed.value_or("the game has no folder to store it in"));
        }
    } else {
        const fs::path source = files.writableFolder() / name;
        std::string error;
        if (const auto saved =
                copyIntoPictures(source, picturesFolder, std::chrono::system_clock::now(), error)) {
            engine::logf("share: picture saved as %s", saved->c_str());
            if (ui.notice) {
                ui.notice("Picture saved in " + saved->parent_path().string());
            }
        } else {
            engine::logf("share: could not save the picture: %s", error.c_str());
            if (ui.notice) {
                ui.notice("Could not save the picture: " + error);
            }
        }
    }
    // Sharing is over, whichever way it went.
    AndroidJNI::saveShareCallback();
}

}  // namespace

fs::path userPicturesFolder(std::string_view home, std::string_view configHome) {
    const fs::path homeDir = home.empty() ? fs::path("/") : fs::path(home);
    const fs::path config = configHome.empty() ? homeDir / ".config" : fs::path(configHome);
    // A missing or unreadable file needs no check: the first getline fails, the loop is skipped
    // and the default below is returned.
    std::ifstream dirs(config / "user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        constexpr std::string_view key = "XDG_PICTURES_DIR=";
        const std::size_t start = line.find_first_not_of(" \t");
        // The key must be the first thing after any blanks, so a line commented out with # does
        // not match.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) {
            continue;
        }
        std::string value = line.substr(start + key.size());
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // Either "$HOME/..." or an absolute path; the home folder itself means "none".
        fs::path dir;
        if (value.starts_with("$HOME")) {
            const std::string rest = value.substr(5);
            if (rest.empty() || rest == "/") {
                break;
            }
            // Text straight after $HOME belongs to another variable's name, as in "$HOMEDIR/x".
            // Such a value is not expanded and the default is used.
            if (rest.front() != '/') {
                break;
            }
            // With home /home/ann, "$HOME/Photos" leaves "/Photos" and gives /home/ann/Photos. The
            // leading slash has to go, or the join would drop the home folder and give /Photos.
            dir = homeDir / rest.substr(1);
        } else if (value.starts_with("/")) {
            dir = value;
        } else {
            break;
        }
        return dir.lexically_normal();
    }
    return homeDir / "Pictures";
}

std::optional<fs::path> copyIntoPictures(const fs::path& source, const fs::path& folder,
                                         std::chrono::system_clock::time_point when,
                                         std::string& error) {
    std::string why;
    // The source is read whole before the folder is touched, so an unreadable or too large picture
    // leaves no new folder or temporary file behind.
    const auto bytes = engine::readWholeFile(source, kLargestPicture, why);
    if (!bytes) {
        error = "cannot read " + source.string() + ": " + why;
        return std::nullopt;
    }
    if (folder.empty()) {
        error = "no folder to copy it into";
        return std::nullopt;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    // The whole picture goes into a hidden file first, so no one sees half of it.
    const fs::path tmp =
        folder / (".plumwick-share-" + std::to_string(static_cast<long>(getpid())) + ".tmp");
    // The temporary file lies in the target folder itself because a hard link cannot cross file
    // systems. The process number in its name keeps two running games apart.
    if (!engine::writeFileAtomically(tmp, *bytes, &why)) {
        error = "cannot write into " + folder.string() + ": " + why;
        return std::nullopt;
    }
    const std::string stem = "Plumwick " + stampFor(when);
    std::optional<fs::path> saved;
    // The first try has no number, the second adds " (2)", and so on up to " (1000)". Only a taken
    // name leads to another try; any other error ends the loop, since it is reported for the
    // folder at hand.
    for (int n = 1; n <= 1000 && !saved; ++n) {
        const std::string suffix = n == 1 ? "" : " (" + std::to_string(n) + ")";
        const fs::path target = folder / (stem + suffix + ".png");
        bool taken = false;
        if (claimName(tmp, target, taken, ec)) {
            saved = target;
        } else if (!taken) {
            error = "cannot create " + target.string() + ": " + ec.message();
            break;
        }
    }
    // Reached with no error text only when all the names were taken. This relies on the caller
    // passing in an empty `error`.
    if (!saved && error.empty()) {
        error = "every name for " + stem + " is taken";
    }
    // Runs after success and failure alike. A linked picture survives it, because removing one
    // name of a file leaves its other name and the data.
    fs::remove(tmp, ec);
    return saved;
}

// The handlers hold their own copies of `ui` and the folder, so both may go away after this call.
// Whatever the functions in `ui` refer to must live as long as the handlers can be called.
void registerHostServices(engine::Bridge& bridge, HostUi ui, fs::path picturesFolder) {
    const auto accepted = [](const std::optional<std::string>&) {};
    for (const char* method :
         {"showMore", "hideMore", "mainScreenTrue", "mainScreenFalse", "call_multilang"}) {
        bridge.registerHandler(demoClass::kHostClass, method, accepted);
    }
    bridge.registerHandler(demoClass::kActivityClass, "showInterstitialAd", accepted);
    bridge.registerHandler(demoClass::kSurfaceViewClass, "multitouchon",
                           [ui](const std::optional<std::string>&) {
                               if (ui.multiTouch) {
                                   ui.multiTouch(true);
                               }
                           });
    bridge.registerHandler(demoClass::kSurfaceViewClass, "multitouchoff",
                           [ui](const std::optional<std::string>&) {
                               if (ui.multiTouch) {
                                   ui.multiTouch(false);
                               }
                           });
    bridge.registerHandler(demoClass::kHostClass, "getInstance",
                           [ui](const std::optional<std::string>&) {
                               if (ui.quit) {
                                   ui.quit();
                               }
                           });
    bridge.registerHandler(demoClass::kBridgeClass, "SaveImageAndroidJNI",
                           [ui, picturesFolder](const std::optional<std::string>& arg) {
                               shareScreenshot(ui, picturesFolder, arg);
                           });
}

bool sendHostCallback(std::string_view name, const std::optional<std::string>& arg) {
    // Only this callback takes the argument, with a missing one passed as empty text; the others
    // ignore it.
    if (name == "ScaleMyView") {
        AndroidJNI::ScaleMyView(arg.value_or(""));
    } else if (name == "saveShareCallback") {
        AndroidJNI::saveShareCallback();
    } else if (name == "isAdColonyAdAvailable") {
        AndroidJNI::isAdColonyAdAvailable();
    } else if (name == "AdColonyVideoShown") {
        AndroidJNI::AdColonyVideoShown();
    } else {
        return false;
    }
    return true;
}

}  // namespace desktop

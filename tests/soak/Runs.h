// Child runs of the game: started, watched, and their endings read as faults.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace soak {

struct Outcome {
    bool fault = false;
    bool hang = false;
    int status = 0;         // exit status, or -signal
    std::string signature;  // what kind of fault, stable from one run of it to the next
    std::string detail;     // the report's first lines, for people
    std::string drawn;      // the child's status file: a '1' or '0' per drawn frame
    double seconds = 0;
};

// Runs this program again with `args`, standard output and error into `log`, and kills it
// after `timeout` seconds. `statusFile` is read back into Outcome::drawn.
Outcome runChild(const std::vector<std::string>& args, const std::filesystem::path& log,
                 const std::filesystem::path& statusFile, double timeout);

// The sanitizer settings every child runs with: a report ends the run with status 66, leaks
// are reported at its end, and an allocation past a few gigabytes is a report too.
void setSanitizerOptions();

// True when this program was built with AddressSanitizer.
bool sanitized();

}  // namespace soak

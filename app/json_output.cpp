/*
 * Turns a JSON document into indented text and delivers it to standard output or a file. The whole
 * text is made before the target is touched, and every failure ends in a message on `err` and a
 * false result.
 */
#include "app/json_output.h"

#include <cerrno>
#include <cstring>

#include "engine/prefs/atomic_file.h"

namespace Kelvane::App {

// The strict dump comes first, because only its exception reveals that bytes had to be replaced;
// the second dump runs just for such documents.
std::string jsonText(const nlohmann::json& json, bool& replaced) {
    replaced = false;
    try {
        return json.dump(2) + "\n";
    } catch (const nlohmann::json::type_error&) {
        // Only invalid UTF-8 makes dump throw.
        replaced = true;
        return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
}

bool writeJsonOutput(const nlohmann::json& json, const std::string& target, const std::string& what, std::ostream& out,
                     std::ostream& err) {
    bool replaced = false;
    std::string text = jsonText(json, replaced);
    if (replaced)
        err << "kelvane: warning: " << what
            << " holds text that is not valid UTF-8; each invalid byte is written as U+FFFD\n";
    if (target == "-") {
        // Cleared so that an error left by some earlier call is not reported as the reason. The
        // flush makes a failure of buffered output show before the stream is checked.
        errno = 0;
        out << text;
        out.flush();
        if (!out) {
            int reason = errno;
            err << "kelvane: cannot write " << what
                << " to standard output: " << (reason ? std::strerror(reason) : "the stream refused it") << "\n";
            return false;
        }
        return true;
    }
    std::string error;
    if (!Engine::writeFileAtomically(target, text, error)) {
        err << "kelvane: cannot write " << what << " to " << target << ": " << error << "\n";
        return false;
    }
    return true;
}

}  // namespace Kelvane::App

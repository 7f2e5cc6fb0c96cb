// corvane-cli form check|upgrade FILE
#include "cli/command.h"

#include "core/designer/menu_form_file.h"

#include <ostream>

namespace corvane::cli {

namespace {

// The design window's messages become lines on stderr.
class StreamMessages : public FormMessageSink {
public:
    explicit StreamMessages(std::ostream& err) : err_(err) {}
    void ShowMessage(const std::string& text) override { err_ << text << "\n"; }

private:
    // Held by reference, so the stream must outlive this object; the local in runForm meets that,
    // as err belongs to its caller.
    std::ostream& err_;
};

// "check" loads into a document and prints it recomposed, while "upgrade" passes the path on to
// UpgradeMenuForm. Both report through the same sink.
int runForm(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err, const RunContext&)
{
    // The count is tested first because the later tests index args[0] and args[1]. An empty FILE
    // counts as bad usage (2), not as a file that cannot be loaded (1).
    if (args.size() != 2 || (args[0] != "check" && args[0] != "upgrade") || args[1].empty()) {
        err << "usage: corvane-cli form check FILE | form upgrade FILE\n";
        return ExitUsage;
    }
    StreamMessages messages(err);
    if (args[0] == "check") {
        MenuDocument doc;
        if (!LoadMenuForm(doc, args[1], messages))
            return ExitFailed;
        // Nothing reaches stdout until loading has succeeded, so a failed check leaves no partial
        // output there.
        out << ComposeMenuForm(doc);
        return ExitOk;
    }
    return UpgradeMenuForm(args[1], messages) ? ExitOk : ExitFailed;
}

} // namespace

static Registrar reg{{"form",
                      "  form check FILE        load a menu form file and print what saving it writes\n"
                      "  form upgrade FILE      add the skin object to a menu form file that lacks it",
                      &runForm,
                      "form check FILE\n"
                      "  Writes to stdout what saving the loaded menu window file would write; changes no file.\n"
                      "form upgrade FILE\n"
                      "  Rewrites FILE with the skin object added when it lacks one; nothing to stdout.\n"
                      "Messages go to stderr.\n"
                      "Exit codes: 0 done; 1 FILE cannot be loaded or written; 2 bad usage."}};

} // namespace corvane::cli

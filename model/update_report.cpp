#include "model/update_report.h"

namespace {

std::string Files(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

std::string FailureLine(const std::string& path, const FileOutcome& outcome) {
    std::string line = FileNameOf(path) + ": ";
    if (outcome.failedInV2) {
        line += outcome.v1Changed ? "the ID3v1 tag was written, the ID3v2 tag was not: "
                                  : "the ID3v2 tag was not written: ";
    }
    return line + outcome.failure;
}

}  // namespace

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

UpdateReport ReportOf(const std::vector<std::string>& paths,
                      const std::vector<FileOutcome>& outcomes) {
    std::size_t handled = 0;
    std::size_t updated = 0;
    std::vector<std::string> failures;
    for (std::size_t i = 0; i < outcomes.size() && i < paths.size(); ++i) {
        const FileOutcome& outcome = outcomes[i];
        if (!outcome.handled) continue;
        ++handled;
        if (outcome.failure.empty()) {
            ++updated;
        } else {
            failures.push_back(FailureLine(paths[i], outcome));
        }
    }
    const std::size_t total = paths.size();
    UpdateReport report;
    report.success = updated == total;
    if (report.success) {
        report.text = "Updated the tags of " + Files(total) + ".";
        return report;
    }
    report.text = "Updated the tags of " + std::to_string(updated) + " of " + Files(total) + ".";
    if (handled < total) {
        report.text += " Cancelled: " + Files(total - handled) +
                       (total - handled == 1 ? " was" : " were") + " left as " +
                       (total - handled == 1 ? "it was." : "they were.");
    }
    if (!failures.empty()) {
        report.text += "\n\n" +
                       std::string(failures.size() == 1 ? "This file was" : "These files were") +
                       " not updated:";
        for (std::size_t i = 0; i < failures.size() && i < kMaxListedFailures; ++i) {
            report.text += "\n" + failures[i];
        }
        if (failures.size() > kMaxListedFailures) {
            const std::size_t more = failures.size() - kMaxListedFailures;
            report.text +=
                "\n... and " + std::to_string(more) + (more == 1 ? " more file." : " more files.");
        }
    }
    return report;
}

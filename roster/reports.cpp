/*
 * Turns the outcome of one user change into the message text, its icon, and whether the list
 * should be reloaded and the change counted as a success.
 */
#include "roster/reports.h"

#include <cstdio>

namespace roster {

namespace {

Report cannot_write() {
    Report report;
    report.text = kCantWriteDataFileText;
    report.icon = ReportIcon::Error;
    return report;
}

}  // namespace

Report change_report(Change change, const std::string& name, const ChangeResult& result) {
    // Both open and write failures give the same error, and neither reloads the list.
    if (result.status == ChangeStatus::CannotOpen || result.status == ChangeStatus::WriteFailed)
        return cannot_write();
    Report report;
    if (change == Change::Kill) {
        // The user is gone either way, whether this kill or another writer freed the record.
        report.text = name + " has been killed!";
        report.icon = ReportIcon::Exclamation;
        report.reload = true;
        report.success = result.status == ChangeStatus::Changed;
        return report;
    }
    // For Set, Extend or Remove, NotFound gives this text with no reload and no success.
    if (result.status == ChangeStatus::NotFound) {
        report.text = name + "'s quota was not extended!";
        report.icon = ReportIcon::Exclamation;
        return report;
    }
    char left[32];
    // The orbits left come from the stored quota in the result, e.g. counter 20000 gives "40000
    // orbits left."
    std::snprintf(left, sizeof left, "%lld", static_cast<long long>(orbits_left(result.quota.counter)));
    report.text = name + " now has " + left + " orbits left.";
    report.reload = true;
    report.success = true;
    return report;
}

}  // namespace roster

// Help: a book of HTML pages in share/doc/<book>, each help context an
// anchor "context-N" on one of its pages, shown by the desktop's browser.
#pragma once

#include <string>

// The folder of the book: "share/doc/<book>" found by walking up from
// `start_dir` (bin/ and libexec/<sub>/ of an installed program, or a build
// tree that links share/doc/<book>), else under $XDG_DATA_DIRS. Empty when
// not found.
std::string find_help_folder(const std::string& book, const std::string& start_dir);
// The same from the running program's directory.
std::string find_help_folder(const std::string& book);

// The name of the page in `folder` that holds the anchor of `context`, or an
// empty string when no page does.
std::string help_page_for_context(const std::string& folder, unsigned context);

// "file://" URL of the context's anchor, or of index.html when no page holds it.
std::string help_url(const std::string& folder, unsigned context);

// Opens the help file ("book.hlp" names the book "book") at a context with
// xdg-open. False with a one-line reason in *error when the book is missing
// or the browser could not be started.
bool open_help(const std::string& help_file, unsigned context, std::string* error = nullptr);

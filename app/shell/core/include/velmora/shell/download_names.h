#pragma once
// Where a download from the page is saved: the user's download folder, under the name the page
// gave, never overwriting a file that is there (" (1)", " (2)", … are added before the extension).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora_lib {

// The last path component of the suggested name with control characters replaced by "-";
// "download" when that leaves nothing usable ("", ".", "..").
std::string safe_download_name(std::string_view suggested);

// The n-th alternative of a name: "deck.html", 2 -> "deck (2).html"; n 0 is the name itself. A
// leading dot does not start an extension (".notes" -> ".notes (1)").
std::string numbered_download_name(std::string_view name, int n);

// Moves the finished temporary file `temp` into `dir` under the first free alternative of
// `name`, atomically and without ever replacing an existing file. Answers the final path, or
// nothing with `error` set (the temporary file is then left for the caller to remove).
std::optional<std::filesystem::path> place_download(const std::filesystem::path& temp,
                                                    const std::filesystem::path& dir,
                                                    std::string_view name, std::string& error);

// The name a print to a file offers while the page's title is "NAME — PRODUCT": the document's
// name without its extension, made safe as a download's is ("Rapor.docx — Velmora" -> "Rapor").
// Empty when the title names no document, or a PDF (its own file), and the toolkit's own name stands.
std::string print_file_base(std::string_view page_title, std::string_view product);

}  // namespace velmora_lib

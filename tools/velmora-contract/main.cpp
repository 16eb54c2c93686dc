// velmora-contract FILE...: each file holds one document envelope as the front end writes it.
// Each is read by both back-end readers (file side and command side), written back, and
// compared with what the front end wrote. Exit 1 when any document disagrees.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tree_diff.h"
#include "velmora/json/reader.h"
#include "velmora/model/common/document_json.h"
#include "velmora/model/common/document_value.h"

namespace {

bool check(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string text = buf.str();

  auto front = velmora_json::parse_value(text);
  if (!front) {
    std::cout << path << ": not JSON: " << front.error().message() << "\n";
    return false;
  }
  velmora_json::Reader reader(text);
  auto from_text = velmora_model::common::read_document_json(reader);
  if (!from_text) {
    std::cout << path << ": file-side reader refuses it: " << from_text.error().message() << "\n";
    return false;
  }
  auto from_value = velmora_model::common::read_document_value(*front);
  if (!from_value) {
    std::cout << path << ": command-side reader refuses it: " << from_value.error().message()
              << "\n";
    return false;
  }
  std::string a, b;
  velmora_model::common::write_document_json(*from_text, a);
  velmora_model::common::write_document_json(*from_value, b);
  if (a != b) {
    std::cout << path << ": the two readers give different documents\n";
    return false;
  }
  auto back = velmora_json::parse_value(a);
  if (!back) {
    std::cout << path << ": written text does not read: " << back.error().message() << "\n";
    return false;
  }
  std::vector<std::string> diffs;
  velmora_contract::diff_trees(*front, *back, "", diffs);
  for (const auto& d : diffs) std::cout << path << ": " << d << "\n";
  return diffs.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: velmora-contract FILE...\n";
    return 2;
  }
  int bad = 0;
  for (int i = 1; i < argc; ++i) bad += check(argv[i]) ? 0 : 1;
  std::cout << (argc - 1 - bad) << " of " << (argc - 1) << " documents agree\n";
  return bad ? 1 : 0;
}

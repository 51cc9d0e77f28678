// Runs one golden case: hydrokit_case_runner PROGRAM FILE.case
//
// A case file holds free text, then sections that each begin with a line "--- NAME [OPTIONS]"
// naming one of these (any other line, "--- Average ---" say, is text of the section):
//   args                   the command line after the program's name, one argument a line
//   stdin, parameter.txt   what the program is given (no parameter.txt section: no such file)
//   stdout, stderr         what it must write, byte for byte (an absent section: nothing)
//   status                 its exit status (absent: 0)
// Options: "noeol" drops the section's last newline; "crlf" ends its lines with CR LF.
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "testing/process.h"

namespace {

struct Section {
  std::string text;
  bool noeol = false;
  bool crlf = false;
};

// A section begins only at a line that names one of the known sections, so that reports which
// hold lines such as "--- Average ---" can stand inside a section.
Section* section_header(const std::string& line, std::map<std::string, Section>& sections) {
  if (line.rfind("--- ", 0) != 0) return nullptr;
  std::istringstream header(line.substr(4));
  std::string name, option;
  header >> name;
  if (name != "args" && name != "stdin" && name != "parameter.txt" && name != "stdout" &&
      name != "stderr" && name != "status") {
    return nullptr;
  }
  Section section;
  while (header >> option) {
    if (option == "noeol") {
      section.noeol = true;
    } else if (option == "crlf") {
      section.crlf = true;
    } else {
      return nullptr;
    }
  }
  return &(sections[name] = section);
}

std::map<std::string, Section> parse_case(std::istream& in) {
  std::map<std::string, Section> sections;
  Section* current = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (Section* next = section_header(line, sections)) {
      current = next;
    } else if (current != nullptr) {
      current->text += line;
      current->text += current->crlf ? "\r\n" : "\n";
    }
  }
  for (auto& [name, section] : sections) {
    if (section.noeol && !section.text.empty()) {
      section.text.pop_back();
      if (section.crlf && !section.text.empty()) section.text.pop_back();
    }
  }
  return sections;
}

std::string text_of(const std::map<std::string, Section>& sections, const std::string& name) {
  const auto it = sections.find(name);
  return it == sections.end() ? std::string() : it->second.text;
}

bool same(const char* what, const std::string& expected, const std::string& actual) {
  if (expected == actual) return true;
  std::cerr << what << " differs\n--- expected\n"
            << expected << "--- actual\n"
            << actual << "---\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: hydrokit_case_runner PROGRAM FILE.case\n";
    return 2;
  }
  std::ifstream file(argv[2], std::ios::binary);
  if (!file) {
    std::cerr << "cannot read " << argv[2] << "\n";
    return 2;
  }
  const auto sections = parse_case(file);
  std::optional<std::string> parameter;
  if (sections.count("parameter.txt")) parameter = text_of(sections, "parameter.txt");
  hydrokit::testing::RunOptions options;
  options.parameter = parameter;
  std::istringstream args(text_of(sections, "args"));
  for (std::string argument; std::getline(args, argument);) options.arguments.push_back(argument);
  const auto result = hydrokit::testing::run_program(argv[1], text_of(sections, "stdin"), options);

  const std::string status_text = text_of(sections, "status");
  const int status = status_text.empty() ? 0 : std::stoi(status_text);
  bool ok = same("standard output", text_of(sections, "stdout"), result.out);
  ok = same("standard error", text_of(sections, "stderr"), result.err) && ok;
  if (status != result.status) {
    std::cerr << "exit status " << result.status << ", expected " << status << "\n";
    ok = false;
  }
  return ok ? 0 : 1;
}

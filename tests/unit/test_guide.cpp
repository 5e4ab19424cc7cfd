// The author's guide documents the script vocabulary: every word of the command table has an
// entry whose heading shows the word with its argument's shape, and no entry names a word the
// engine does not know. So the guide and the table cannot drift apart.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "argshapes.h"
#include "platform/file.h"
#include "script/commandtable.h"
#include "test_support.h"

namespace {

const std::string kDocs = VELKOR_DOCS_DIR;

// The code of every "### `...`" heading in the guide's pages, with the page it stands on.
std::vector<std::pair<std::string, std::string>> CommandHeadings() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : fs::ListDir(kDocs)) {
    if (e.isDir || e.name.rfind("guide", 0) != 0 || e.name.size() < 3 || e.name.substr(e.name.size() - 3) != ".md") continue;
    const std::string text = testing_support::ReadBytes(fs::Join(kDocs, e.name));
    std::size_t at = 0;
    while ((at = text.find("\n### `", at)) != std::string::npos) {
      at += 6;
      const std::size_t end = text.find('`', at);
      if (end == std::string::npos) break;
      out.push_back({text.substr(at, end - at), e.name});
    }
  }
  return out;
}

// The table's word a heading documents: the longest word the heading starts with, where the
// word ends the heading, is followed by a blank, or ends in punctuation ("@text,", "if(", "$").
const lint::Shape* Documented(const std::string& code) {
  std::size_t count = 0;
  const lint::Shape* shapes = lint::Shapes(count);
  const lint::Shape* best = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view w = shapes[i].word;
    if (code.compare(0, w.size(), w) != 0) continue;
    const bool whole = code.size() == w.size() || code[w.size()] == ' ' || w.back() == ',' || w.back() == '(' || w == "$";
    if (whole && (!best || w.size() > best->word.size())) best = &shapes[i];
  }
  return best;
}

std::string ExpectedHeading(const lint::Shape& s) {
  std::string code(s.word);
  for (int i = 0; i < s.fieldCount; ++i) code += std::string(i ? "," : " ") + std::string(lint::FieldName(s.fields[i]));
  return code;
}

TEST(Guide, DocumentsEveryCommandWithItsArgumentShape) {
  const auto headings = CommandHeadings();
  ASSERT_FALSE(headings.empty()) << "no command headings in " << kDocs;
  std::map<std::string_view, std::string> documented;  // word -> heading
  for (const auto& [code, page] : headings) {
    const lint::Shape* shape = Documented(code);
    if (!shape || !FindCommand(shape->word)) {
      ADD_FAILURE() << page << ": '" << code << "' documents no word of the command table";
      continue;
    }
    EXPECT_TRUE(documented.emplace(shape->word, code).second) << page << ": " << shape->word << " is documented twice";
    // Words with an argument token: the heading gives exactly its fields.
    if (shape->block == lint::Block::kNone) {
      EXPECT_EQ(code, ExpectedHeading(*shape)) << page;
    }
  }
  std::size_t count = 0;
  const lint::Shape* shapes = lint::Shapes(count);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_TRUE(documented.count(shapes[i].word)) << shapes[i].word << " is not documented: add \"### `"
                                                  << ExpectedHeading(shapes[i]) << "`\" to a guide page";
  }
}

}  // namespace

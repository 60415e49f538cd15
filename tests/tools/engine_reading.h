// A small stand-in for the layout engine's reading of a compiled book: the
// spaces it puts between words, its sentence capitals and case marks, notes
// and page references hidden (notes mode 0), line and paragraph ends as
// newlines. It decodes with the reader's own Vocabulary and TokenReader.
#pragma once

#include <string>
#include <vector>

#include "compiler.h"

namespace folian::testing {

// The UTF-8 text of sections `first` ... `last` (inclusive); `italics`, where
// given, stands at every switch of the italics style.
std::string read_sections(const make::CompiledBook& book, int first, int last, const char* italics = "");

std::vector<std::string> words_of(const std::string& text);

}  // namespace folian::testing

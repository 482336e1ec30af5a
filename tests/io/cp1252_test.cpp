#include "io/cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, AccentedLettersBecomeSingleBytes) {
  constexpr io::Cp1252 text(u8"FORMAÇÃO Número ESPECÍFICO À água €");
  EXPECT_EQ(text.view(), std::string_view("FORMA\xC7\xC3O N\xFAmero ESPEC\xCD" "FICO \xC0 \xE1gua \x80"));
}

TEST(Cp1252, PlainTextIsUnchanged) {
  constexpr io::Cp1252 text(u8"(/,/,15X,'DADOS')");
  EXPECT_EQ(text.view(), "(/,/,15X,'DADOS')");
}

}  // namespace

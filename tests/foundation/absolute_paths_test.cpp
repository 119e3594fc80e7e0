// Paths made absolute against a base folder, and those that already are.
#include "foundation/files/AbsolutePaths.h"

#include <gtest/gtest.h>

// Joins a relative path to the base with one '/', but returns a path starting with '/', a '%'
// variable or a drive letter unchanged, as it does any path when the base is empty;
// MakeAbsoluteFileName swaps the extension and joins even a path starting with '%'.
TEST(AbsolutePaths, PathsAndFileNames) {
  EXPECT_EQ(MakeAbsolutePath("/data", "x/y"), "/data/x/y");
  EXPECT_EQ(MakeAbsolutePath("/data/", "/abs"), "/abs");
  EXPECT_EQ(MakeAbsolutePath("/data", "%APPDATA%/x"), "%APPDATA%/x");
  EXPECT_EQ(MakeAbsolutePath("/data", "D:\\x"), "D:\\x");
  EXPECT_EQ(MakeAbsolutePath("", "x"), "x");
  EXPECT_EQ(MakeAbsolutePath("/data", ""), "/data/");
  EXPECT_EQ(MakeAbsoluteFileName("/data", "Velmora.exe", ".mvi"), "/data/Velmora.mvi");
  EXPECT_EQ(MakeAbsoluteFileName("/data", "%X%/v", ".mvs"), "/data/%X%/v.mvs");
}

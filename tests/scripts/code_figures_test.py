#!/usr/bin/env python3
"""scripts/code-figures measures what a reader sees: each case is a source and the functions
(name, first line, last line) the scan must find in it."""

import os
import sys
from importlib.machinery import SourceFileLoader
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
figures = SourceFileLoader("code_figures", os.path.join(HERE, "..", "..", "scripts", "code-figures")).load_module()

CASES = [
    ("a lambda counts toward the function that holds it", """\
int f(int a) {
  auto l = [&](int b) {
    return b;
  };
  return l(a);
}
""", [("f", 1, 6)]),
    ("braces in strings, raw strings, characters and comments are no braces", """\
const char* s = R"glsl(void main() { {{ )glsl";
int g() {
  // }
  /* { */
  char c = '}';
  return "}"[0] + c;
}
""", [("g", 2, 7)]),
    ("a command table's lambdas are functions of their own", """\
const Command commands[] = {
    {"one", [](Args a) {
       if (a) {
         return 1;
       }
       return 0;
     }},
    {"two", [](Args a) { return 2; }},
};
""", [("lambda in commands", 2, 7), ("lambda in commands", 8, 8)]),
    ("file-scope lambdas: named by their variable, or passed to a call", """\
auto helper = [](int v) -> int {
  return v;
};
static const bool added = add("x", [](int v) {
  return v;
});
""", [("helper", 1, 3), ("lambda in file scope", 4, 6)]),
    ("members: initialisers, brace defaults, operators, constructors with brace-initialised members", """\
struct S {
  int x{0};
  S() : x{1}, y_(2) {
    y_ = 3;
  }
  int make(int a, std::vector<int> v = {}) {
    if (a) {
      return 1;
    }
    return 0;
  }
  S& operator=(S&& o) noexcept {
    if (this != &o) {
      x = 1;
    }
    return *this;
  }
};
""", [("S", 3, 5), ("make", 6, 11), ("operator=", 12, 17)]),
    ("templates and tests are named as written", """\
template <typename T>
T Foo<T>::bar(const std::vector<T>& v) noexcept
{
  return T{};
}
template <>
constexpr const char* name_of<Foo>() {
  return "x";
}
TEST(Suite, DoesThings) {
  EXPECT_TRUE(true);
}
""", [("Foo<T>::bar", 1, 5), ("name_of<Foo>", 6, 9), ("Suite.DoesThings", 10, 12)]),
]


def main():
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, source, want in CASES:
            path = os.path.join(folder, "case.cpp")
            with open(path, "w") as f:
                f.write(source)
            got = figures.scan(path)
            if got != want:
                failed += 1
                print(f"{name}:\n  want {want}\n  got  {got}")
    print(f"{len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

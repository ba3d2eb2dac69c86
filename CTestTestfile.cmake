# Lets `ctest -R NAME` run from the repository root: the tests are those of the release build
# (cmake --preset release && cmake --build --preset release). Same as ctest --preset release -R NAME.
if(EXISTS "build/release/CTestTestfile.cmake")
  subdirs("build/release")
else()
  message(WARNING "no release build yet: run cmake --preset release && cmake --build --preset release, then ctest --preset release -R NAME")
endif()

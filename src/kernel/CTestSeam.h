#pragma once

// The one door through which tests set a production class's private state.
// The class declares `friend struct CTestSeam<TheClass>;`, and only the tests
// specialise the template: the program itself has no setter that exists for
// tests alone.
template <typename T>
struct CTestSeam;

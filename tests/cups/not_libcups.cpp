// A library under libcups's run-time name that is not libcups: none of its
// functions. The terminal reader started with this one first on the library
// path has no usable libcups, as on a system without it.
extern "C" int folian_not_libcups() {
  return 0;
}

# Sourced by the program tests: the bounds of their waits. Every wait ends
# as soon as its line, file or screen is there; the bound only decides when
# to give up. A program built with a sanitizer runs several times slower
# (ctest sets ZOV_SANITIZED), so there every bound is four times longer.
wait_scale=1
[ -n "${ZOV_SANITIZED:-}" ] && wait_scale=4
# tenths N: the bound of N tenths of a second, widened for this build.
tenths() { echo $(($1 * wait_scale)); }

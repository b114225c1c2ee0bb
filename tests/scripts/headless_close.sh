#!/bin/bash
# Runs the game under SDL's offscreen driver: start, loading, the main menu,
# close. Checks the exit code, the data folder and the order of the log.
set -u
source "$(dirname "$0")/game_env.sh" "$@"

start
wait_line "$log" "MainMenu entered" || fail "the main menu was not entered"
close_and_wait
[ $status -eq 0 ] || fail "exit code $status"

[ -d "$datadir/texture_cache_English" ] || fail "no texture cache folder in the data folder"
head -1 "$log" | grep -Eq '^Log started on [0-9]{2}:[0-9]{2}:[0-9]{2} at [0-9]{2}/[0-9]{2}/[0-9]{2}$' || fail "header"
[ "$(tail -c 12 "$log")" = $'\nEnd of log.' ] || fail "footer"

# The lines in this order (each after the one before).
line=0
for text in "Initializing zov:" "...engine version: 1.0" "OS information:" "CPU information:" \
            "Initialization zov was successfully completed!" "Executing config.ini..." "...device type:" \
            "Using locale: English" "Resources pack has been loaded." "Registering resource: font\\system.font" \
            "Registering resource: textures\\system\\white.shader" \
            "MainMenu entered (previous screen 3, parameter 0)" "Shutting down zov."; do
    found=$(tail -n +$((line + 1)) "$log" | grep -nF -- "$text" | head -1 | cut -d: -f1)
    [ -n "$found" ] || fail "'$text' missing or out of order"
    line=$((line + found))
done
# The eight 2D effects, all before the menu.
menu=$(grep -nF "MainMenu entered" "$log" | cut -d: -f1)
for fx in 2d_alpha_sprite 2d_alpha_sprite_add 2d_alpha_sprite_sub 2d_font 2d_font_filtered \
          2d_font_filtered_add 2d_mask_sprite 2d_noalpha_sprite; do
    at=$(grep -nF "Registering resource: $fx" "$log" | grep -v "${fx}_" | head -1 | cut -d: -f1)
    [ -n "$at" ] && [ "$at" -lt "$menu" ] || fail "effect $fx not registered before the menu"
done
# No error at all; the only warnings are the device's capabilities report
# and, on this first start, the missing profiles file.
grep -F "[Error]" "$log" && fail "errors in the log"
grep -F "[Critical]" "$log" && fail "critical lines in the log"
grep -F "[Warning]" "$log" | grep -vF -e "Device doesn't support" -e "Can't load Profiles from file " &&
    fail "warnings in the log"
grep -qiE "AddressSanitizer|LeakSanitizer|runtime error" stdout.txt && fail "sanitizer report"
echo "PASS"

#!/bin/bash
# The crash report dialog on a real X server (Xvfb), driven by xdotool, with
# a mail program of the test's own on PATH that writes down its arguments:
# typed texts and Send give the exact "bugreport.txt" and one mail even when
# pressed twice; a failing mail program or no address give the error box and
# keep the dialog; "Don't send" names the folder; Russian texts in Russian;
# a click that comes together with the window's focus is not lost. Then a
# real crash of the game, which starts the dialog as a program of its own,
# and a second crash of the game while its dialog is up.
# Exit 77 (skipped) when Xvfb, xdotool, xwininfo, pgrep or iconv is not
# installed.
set -u
game=$1
source "$(dirname "$0")/x11_env.sh" "$2" 431 460 xdotool xwininfo pgrep import iconv
if [ -n "${ZOV_SANITIZED:-}" ]; then
    echo "the sanitizers keep their own handlers: skipped"
    exit 77
fi
# The dialog of a crashed game is not the script's child: it goes too.
dialog_pid=
trap '[ -n "$dialog_pid" ] && kill -KILL $dialog_pid 2>/dev/null; cleanup' EXIT
unset LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8

mkdir -p fakebin
cat > fakebin/xdg-email << 'SH'
#!/bin/sh
printf '%s\n' "$@" >> "$FAKE_MAIL_LOG"
exit ${FAKE_MAIL_EXIT:-0}
SH
chmod +x fakebin/xdg-email
export PATH="$work/fakebin:$PATH" FAKE_MAIL_LOG="$work/mail.txt"
cp config.ini config.ini.shipped

# The dialog's window pixels of points of its 640 x 480 design (origin in
# the middle, y up).
at() { echo $((320 + $1)) $((240 - $2)); }
# A window that opens under a still pointer hears of it only when it moves.
click() {
    xdotool mousemove --window "$window" $(at $(($1 - 3)) "$2")
    xdotool mousemove --window "$window" $(at "$1" "$2") click 1
}

# dialog [ENV=VALUE...]: a report folder with a few files and the dialog on it.
dialog() {
    rm -rf report mail.txt
    mkdir report
    printf 'log\n' > report/quenmoor.log
    printf 'dump\n' > report/minidump.dmp
    : > stdout.txt
    env "$@" "$game" --crash-report "$work/report" > stdout.txt 2>&1 &
    pid=$!
}

# wait_box TITLE: the dialog's box of that title, whose text also goes to
# the error output as "TITLE: TEXT"; closed by its OK button.
wait_box() {
    for _ in $(seq 1 100); do
        grep -qF -- "$1: " stdout.txt && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    grep -qF -- "$1: " stdout.txt || fail "no box \"$1\""
    click 0 -72
}

# dialog_window TITLE [FOLDER]: up to 30 s (a crashed game writes its
# report first), until the window is there and the dialog's log in the
# report folder says its first frame is shown.
dialog_window() {
    window=
    for _ in $(seq 1 300); do
        window=$(xdotool search --name "." 2>/dev/null | while read -r w; do
            [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w" && break
        done)
        [ -n "$window" ] && grep -qsF "The crash report dialog is shown" "${2:-report}"/dialog.log && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no dialog \"$1\""
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

# Typed texts and Send pressed twice: one mail, the exact report file.
echo "game_cfg_bugreport_mailbox reports@example.org" >> config.ini
dialog
dialog_window "Critical error"
import -window "$window" dialog_english.png 2> /dev/null
click 0 76
xdotool type --delay 20 "It froze on the map"
click 0 0
xdotool type --delay 20 "Tester"
click 0 -60
xdotool type --delay 20 "tester@example.org"
xdotool mousemove --window "$window" $(at 147 -180)
xdotool mousemove --window "$window" $(at 150 -180) click --repeat 2 --delay 40 1
wait_end || fail "the dialog stays after Send"
[ $status -eq 3 ] || fail "exit code $status"
printf 'Bug report description:\r\nIt froze on the map\r\n\r\nContact Name: Tester\r\nContact Email: tester@example.org\r\n' |
    iconv -f UTF-8 -t UTF-16LE > expected.txt
cmp -s expected.txt report/bugreport.txt || fail "bugreport.txt: $(od -c report/bugreport.txt | head -5)"
printf '%s\n' --subject "Bug Report: LNF Lanternfall 1.0.1" --body "Bug report." \
    --attach "$work/report/bugreport.txt" --attach "$work/report/quenmoor.log" \
    --attach "$work/report/minidump.dmp" reports@example.org > expected_mail.txt
cmp -s expected_mail.txt mail.txt || fail "mail arguments: $(cat mail.txt)"

# A failing mail program: the error box, the dialog stays; then "Don't send".
dialog FAKE_MAIL_EXIT=1
dialog_window "Critical error"
click 150 -180
wait_box "Error"
kill -0 $pid 2>/dev/null || fail "the dialog closed after a failed mail"
grep -qF "Error: Can't send error report. Can't connect to the server." stdout.txt || fail "error box text"
[ "$(grep -c -- --subject mail.txt)" -eq 1 ] || fail "the mail program did not run once"
click -150 -180
wait_box "Error report was not been sent"
wait_end || fail "the dialog stays after Don't send"
[ $status -eq 3 ] || fail "exit code $status"
grep -qF "Error report was not been sent. You can send it manually to email address reports@example.org. Please attach all files from the folder $work/report" stdout.txt ||
    fail "the box does not name the folder"

# No address: the error box without a mail program run.
cp config.ini.shipped config.ini
dialog
dialog_window "Critical error"
click 150 -180
wait_box "Error"
[ -e mail.txt ] && fail "the mail program ran without an address"
kill -0 $pid 2>/dev/null || fail "the dialog closed without an address"
click -150 -180
wait_box "Error report was not been sent"
wait_end || fail "the dialog stays after Don't send"

# click_with_focus X Y: the focus taken away from the dialog, then given
# back while it is held still, and the click made: the focus and the click
# reach it together, as when a player clicks a busy window to the front.
click_with_focus() {
    xdotool windowfocus --sync "$(LC_ALL=C xwininfo -root | awk '/Window id:/ {print $4}')"
    kill -STOP $pid
    xdotool windowfocus --sync "$window"
    xdotool mousemove --window "$window" $(at $(($1 - 3)) "$2")
    xdotool mousemove --window "$window" $(at "$1" "$2") click 1
    kill -CONT $pid
}

# In Russian, its first click given with the focus.
dialog LANG=ru_RU.UTF-8
dialog_window "Критическая ошибка"
import -window "$window" dialog_russian.png 2> /dev/null
click_with_focus -150 -180
wait_box "Данные об ошибке не отправлены"
wait_end || fail "the Russian dialog stays"
grep -qF "Данные не были отправлены. Вы можете отправить их позже по адресу ''. Необходимо прикрепить к письму все файлы из папки $work/report" stdout.txt ||
    fail "the Russian box text"

# A real crash on a display: the game writes its report and starts the
# dialog on it as a program of its own, then waits for it.
cp config.ini.shipped config.ini
echo "g_developer 1" >> config.ini
echo "make_access_violation" > crash.cfg
# crash: the game started with the crashing command; the report folder in
# $report, the dialog's process in $dialog_pid.
crash() {
    rm -rf bugreports "$gamelog"
    : > stdout.txt
    ZOV_TEST_COMMANDS_RUNNING=crash.cfg "$game" > stdout.txt 2>&1 &
    pid=$!
    for _ in $(seq 1 1200); do
        grep -qF "The game has crashed; the report is in" "$gamelog" 2>/dev/null && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    report=$(ls -d "$work"/bugreports/bugreport_* 2>/dev/null)
    [ -n "$report" ] || fail "no report folder after the crash"
    grep -qF "The game has crashed; the report is in $report" "$gamelog" || fail "the log does not name $report"
    dialog_window "Critical error" "$report"
    dialog_pid=$(pgrep -P $pid)
    [ -n "$dialog_pid" ] && [ "$dialog_pid" != $pid ] || fail "the dialog is not a program of its own"
    [ "$(tr '\0' ' ' < /proc/$dialog_pid/cmdline)" = "$(realpath "$game") --crash-report $report " ] ||
        fail "the dialog runs as: $(tr '\0' ' ' < /proc/$dialog_pid/cmdline)"
    for f in minidump.dmp quenmoor.log; do
        [ -s "$report/$f" ] || fail "no $f in the report"
    done
}
crash
click -150 -180
# The box is the dialog's: wait_box follows the process that shows it.
game_pid=$pid pid=$dialog_pid
wait_box "Error report was not been sent"
pid=$game_pid
wait_end || fail "the game stays after its dialog"
[ $status -eq 3 ] || fail "exit code $status after the dialog"
kill -0 $dialog_pid 2>/dev/null && fail "the dialog stays after its box"
grep -qF "Please attach all files from the folder $report" stdout.txt || fail "the box does not name $report"

# A second crash while the dialog is up ends the game at once; the dialog,
# whose report is whole, stays for the player and still answers.
crash
kill -SEGV $pid
wait_end || fail "the game hangs after a second crash"
[ $status -eq 3 ] || fail "exit code $status after a second crash"
kill -0 $dialog_pid 2>/dev/null || fail "the dialog went with the game"
click -150 -180
pid=$dialog_pid
wait_box "Error report was not been sent"
# Not the script's child: ended once gone or a zombie.
alive() { [ -r /proc/$1/stat ] && [ "$(cut -d' ' -f3 /proc/$1/stat)" != Z ]; }
for _ in $(seq 1 100); do
    alive $dialog_pid || break
    sleep 0.1
done
alive $dialog_pid && fail "the dialog stays after its box"
pid=

cp dialog_english.png dialog_russian.png "${3:-.}"/ 2>/dev/null
echo "PASS"

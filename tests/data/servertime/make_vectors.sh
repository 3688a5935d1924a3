#!/bin/sh
# Writes the time-service reply bodies used by the tests. Test keys only, never the build's.
set -e
cd "$(dirname "$0")"
KEY=$(cat key.hex)
IV=$(cat iv.hex)
OTHER=FCC96BEDAF9E9F10B134D3D6FC585E3B000C2550136D862E019BD9F2182AF414
enc() { printf '%s' "$1" | openssl enc -aes-256-cbc -K "${2:-$KEY}" -iv "$IV" -base64 -A; }
reply() { printf '{"st":"%s"}' "$2" > "$1.json"; }
# flips the lowest bit of byte $2 of the ciphertext of $1
flip() {
  printf '%s' "$1" | openssl enc -aes-256-cbc -K "$KEY" -iv "$IV" |
    python3 -c 'import sys; b = bytearray(sys.stdin.buffer.read()); b[int(sys.argv[1])] ^= 1; sys.stdout.buffer.write(b)' "$2" |
    openssl base64 -A
}
reply plus7 "$(enc 1480554007)"
reply plus7_9 "$(enc 1480554007.9)"
reply minus3_7 "$(enc 1480553996.3)"
reply plus7_long "$(enc 1480554007.000000000000)"
reply padded "$(printf ' 1480554007\r\n\0\0\0' | openssl enc -aes-256-cbc -K "$KEY" -iv "$IV" -base64 -A)"
reply trailing_text "$(enc 1480554007abc)"
reply not_number "$(enc abc)"
reply empty_plain "$(enc '')"
reply wrong_key "$(enc 1480554007 "$OTHER")"
reply damaged_last_block "$(flip 1480554007.000000000000 31)"
reply damaged_first_block "$(flip 1480554007.000000000000 2)"
reply truncated "$(printf '%s' 1480554007.000000000000 | openssl enc -aes-256-cbc -K "$KEY" -iv "$IV" | head -c 24 | openssl base64 -A)"

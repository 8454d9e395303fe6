# fish completion for palvern-cli: its modes, its options, the encoding names of --encoding
# and file names.

set -l modes escape unescape
set -l encodings utf-8 utf-16le utf-16be utf-32le utf-32be utf-16 utf-32

complete -c palvern-cli -n "not __fish_seen_subcommand_from $modes" -f -a escape -d "replace & ' \" < > by their references"
complete -c palvern-cli -n "not __fish_seen_subcommand_from $modes" -f -a unescape -d 'replace the five references by their characters'
complete -c palvern-cli -n "__fish_seen_subcommand_from $modes" -F
complete -c palvern-cli -s e -l encoding -x -a "$encodings" -d 'read each FILE as this encoding'
complete -c palvern-cli -s i -l in-place -d 'replace each FILE by its conversion'
complete -c palvern-cli -s n -l numeric -d 'unescape also decodes numeric character references'
complete -c palvern-cli -s h -l help -d 'show the help and exit'
complete -c palvern-cli -l version -d 'show the version and exit'

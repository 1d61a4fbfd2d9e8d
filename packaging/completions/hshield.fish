# fish completion for hshield (installed as share/fish/vendor_completions.d/hshield.fish)

set -l subcommands encrypt decrypt encrypt-text decrypt-text assess generate
set -l top "not __fish_seen_subcommand_from $subcommands"

complete -c hshield -f
complete -c hshield -n $top -s h -l help -d 'Print the help and exit'
complete -c hshield -n $top -l version -d 'Print the version and exit'
complete -c hshield -n $top -a encrypt -d 'Encrypt files, each into FILE.hshield beside it'
complete -c hshield -n $top -a decrypt -d 'Restore files from containers under their stored names'
complete -c hshield -n $top -a encrypt-text -d 'Encrypt a text into an armored block'
complete -c hshield -n $top -a decrypt-text -d 'Decrypt an armored block (or its JSON record form)'
complete -c hshield -n $top -a assess -d 'Grade a password from 0 to 4, with advice'
complete -c hshield -n $top -a generate -d 'Print a random 16-character password'

for sub in $subcommands
    complete -c hshield -n "__fish_seen_subcommand_from $sub" -s h -l help -d 'Print the help and exit'
end
for sub in encrypt decrypt encrypt-text decrypt-text assess
    set -l cond "__fish_seen_subcommand_from $sub"
    complete -c hshield -n $cond -l password-file -r -F -d 'Read the password from the first line of this file'
    complete -c hshield -n $cond -l password-fd -x -d 'Read the password from this open file descriptor'
end

set -l cond '__fish_seen_subcommand_from encrypt'
complete -c hshield -n $cond -F
complete -c hshield -n $cond -s o -l output -r -F -d 'Write the container here (- for stdout)'
complete -c hshield -n $cond -l type -x -d 'Media type to store'
complete -c hshield -n $cond -l name -x -d 'File name to store'
complete -c hshield -n $cond -s f -l force -d 'Replace an existing output file'

set -l cond '__fish_seen_subcommand_from decrypt'
# Containers and the folders on the way to them, not every file.
function __hshield_containers
    __fish_complete_suffix .hshield | string match -r -- '^[^\t]+(?:\.hshield|/)(?:\t.*)?$'
end
complete -c hshield -n $cond -k -a '(__hshield_containers)'
complete -c hshield -n $cond -s C -l directory -x -a '(__fish_complete_directories)' -d 'Restore into this folder'
complete -c hshield -n $cond -s o -l output -r -F -d 'Write the file here (- for stdout)'
complete -c hshield -n $cond -s f -l force -d 'Replace an existing file'

set -l cond '__fish_seen_subcommand_from encrypt-text decrypt-text'
complete -c hshield -n $cond -s i -l input -r -F -d 'Read here (default: stdin)'
complete -c hshield -n $cond -s o -l output -r -F -d 'Write here (default: stdout)'
complete -c hshield -n $cond -s f -l force -d 'Replace an existing output file'

# Prints what zsh's completion system offers for a command line, one a line: the line in $2 is
# typed into an interactive zsh (completion functions from the folder $1) and completed with Tab;
# every candidate that reaches compadd is recorded.
zmodload zsh/zpty
out=$(mktemp)
zpty completion zsh -f -i
zpty -w completion "PS1=''; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w completion "compadd() { local -a h; builtin compadd -O h \"\$@\"; print -rl -- \$h >>$out; builtin compadd \"\$@\"; }"
zpty -w completion "$2"$'\t'
# Done once candidates have come and then none for a second (at most 20 s).
size=-1 still=0
for i in {1..80}; do
  sleep 0.25
  [[ -s $out ]] || continue
  if (( $(wc -c <$out) == size )); then
    (( ++still < 4 )) || break
  else
    size=$(wc -c <$out) still=0
  fi
done
zpty -d completion
grep -v '^$' $out | sort -u
rm -f $out

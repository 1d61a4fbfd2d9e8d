# bash completion for hshield (installed as share/bash-completion/completions/hshield)

_hshield() {
  local cur prev words cword
  _init_completion || return

  local sub="" i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      encrypt | decrypt | encrypt-text | decrypt-text | assess | generate)
        sub=${words[i]}
        break
        ;;
    esac
  done

  if [[ -z $sub ]]; then
    COMPREPLY=($(compgen -W 'encrypt decrypt encrypt-text decrypt-text assess generate
      -h --help --version' -- "$cur"))
    return
  fi

  case $prev in
    -o | --output | -i | --input | --password-file)
      _filedir
      return
      ;;
    -C | --directory)
      _filedir -d
      return
      ;;
    --type | --name | --password-fd)
      return
      ;;
  esac

  local password='--password-file --password-fd' opts
  case $sub in
    encrypt) opts="-o --output --type --name -f --force $password" ;;
    decrypt) opts="-C --directory -o --output -f --force $password" ;;
    encrypt-text | decrypt-text) opts="-i --input -o --output -f --force $password" ;;
    assess) opts=$password ;;
    generate) opts='' ;;
  esac

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$opts -h --help" -- "$cur"))
    return
  fi
  case $sub in
    encrypt) _filedir ;;
    decrypt) _filedir hshield ;;
  esac
} &&
  complete -F _hshield hshield

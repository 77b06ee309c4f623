# Bash completion for the three programs: qmr (its commands, each command's
# options and their values, design files, and the name=value assignments of
# new and set with the field names and the names of the coded fields),
# quenmar (its options and one design file) and kettro (its options, the
# text file and the PostScript file).
#
# qmr's words come from the qmr being completed: the commands from
# `qmr --help`, a command's options from `qmr COMMAND --help` (an option
# shown with a value word takes a value; WORD:{a,b} or a|b lists the
# values), the fields from `qmr fields`.  So a command or field that qmr gains is
# completed without a change here.
#
# What the user typed is only ever compared, with bash's own patterns,
# quoted: it is never part of a program's text (sed, eval, a printf format)
# nor expanded, and COMPREPLY is filled element by element, so that no name
# is split at blanks or newlines or taken as a pattern.
#
# Installed as share/bash-completion/completions/{qmr,quenmar,kettro}, where
# bash-completion loads it on the first completion of one of them; it can
# also be sourced by hand.

# The words of the line up to the cursor as the shell will read them, with
# their quotes and backslashes taken away and nothing expanded, into the
# array _qmr_words; its last element is the word being typed ("" after a
# blank).
_qmr_split_line() {
    local line=$1 word="" quote="" c
    local -i i started=0
    _qmr_words=()
    for ((i = 0; i < ${#line}; i++)); do
        c=${line:i:1}
        if [[ $quote == "'" ]]; then
            if [[ $c == "'" ]]; then quote=""; else word+=$c; fi
        elif [[ $quote == '"' ]]; then
            if [[ $c == '"' ]]; then
                quote=""
            elif [[ $c == '\' ]]; then
                case ${line:i+1:1} in
                '$' | '`' | '"' | '\') ((i++)); word+=${line:i:1} ;;
                *) word+=$c ;;
                esac
            else
                word+=$c
            fi
        elif [[ $c == [[:space:]] ]]; then
            if ((started)); then
                _qmr_words+=("$word")
                word=""
                started=0
            fi
        elif [[ $c == "'" || $c == '"' ]]; then
            quote=$c
            started=1
        elif [[ $c == '\' ]]; then
            ((i++))
            word+=${line:i:1}
            started=1
        else
            word+=$c
            started=1
        fi
    done
    _qmr_words+=("$word")
}

# Adds to COMPREPLY each word after the first that begins with the first.
_qmr_offer() {
    local typed=$1 word
    shift
    for word; do
        [[ $word == "$typed"* ]] && COMPREPLY+=("$word")
    done
}

# Adds to COMPREPLY the folders that begin with $1 and, with $2 "design",
# the design files (*.qmr in any case) or, with $2 "any", every file.  A
# leading "~/" stands for the home folder and stays in what is offered.
# Readline marks the folders with a slash and quotes what needs it.
_qmr_files() {
    local typed=$1 which=$2 home="" path
    if [[ $typed == "~/"* && -n $HOME ]]; then
        home=$HOME
        typed=$home${typed:1}
    fi
    local nullglob=-u
    shopt -q nullglob && nullglob=-s
    shopt -s nullglob
    for path in "$typed"*; do
        if [[ -d $path || $which == any || ${path,,} == *.qmr ]]; then
            [[ -n $home ]] && path="~${path:${#home}}"
            COMPREPLY+=("$path")
        fi
    done
    shopt "$nullglob" nullglob
    compopt -o filenames 2>/dev/null
}

# The lines of `qmr ARGUMENTS... --help` that show an option, each as
# "NAMES VALUE" or "NAMES" for a flag: "-o,--output FILE", "--json"; words
# after the value (REQUIRED) are dropped.
_qmr_option_lines() {
    command qmr "$@" --help 2>/dev/null |
        sed -n 's/^  \(-[^ ]*\)\( [^ ]\{1,\}\)\{0,1\}.*$/\1\2/p'
}

# The commands `qmr --help` lists under Subcommands, one a line.
_qmr_commands() {
    command qmr --help 2>/dev/null |
        sed -n '/^Subcommands:/,$s/^  \([a-z][a-z0-9_-]*\) .*/\1/p'
}

# The field names `qmr fields` lists (the first word of each line after
# the heading), one a line.
_qmr_fields() {
    command qmr fields 2>/dev/null | sed -n '2,$s/^\([a-z0-9_]*\) .*/\1/p'
}

# The names the coded field $1 takes, one a line: the words after
# "; by name: " in its line of `qmr fields`.
_qmr_field_names() {
    local field=$1 line
    local -a names
    while IFS= read -r line; do
        if [[ $line == "$field "*"; by name: "* ]]; then
            read -ra names <<<"${line##*"; by name: "}"
            names=("${names[@]%,}")
            printf '%s\n' "${names[@]}"
        fi
    done < <(command qmr fields 2>/dev/null)
}

# Whether `qmr COMMAND --help` shows arguments after [OPTIONS] in its usage
# line: design files (report, check) as against none (fields).
_qmr_takes_arguments() {
    command qmr "$1" --help 2>/dev/null | sed -n '1,3p' | grep -q '^Usage: .*\[OPTIONS\] [^ ]'
}

_qmr() {
    COMPREPLY=()
    # The words as the shell will read them: bash's own COMP_WORDS would
    # split "flange_type=ra" at the '=' too, and keep the quotes.
    local -a _qmr_words words
    _qmr_split_line "${COMP_LINE:0:COMP_POINT}"
    words=("${_qmr_words[@]}")
    local cur=${words[${#words[@]} - 1]}
    unset 'words[${#words[@]}-1]'

    local -a commands
    mapfile -t commands < <(_qmr_commands)

    # The command: the first word after qmr that is not an option.  Only a
    # command qmr lists is asked for its options.
    local command="" i
    local -i at=0
    for ((i = 1; i < ${#words[@]}; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            at=i
            break
        fi
    done
    if [[ -z $command ]]; then
        _qmr_offer "$cur" "${commands[@]}" --help --version
        return
    fi
    local known=""
    for i in "${commands[@]}"; do [[ $i == "$command" ]] && known=yes; done
    [[ -n $known ]] || return

    # The command's options: which take a value, and the values listed.
    local -A takes_value=() values=()
    local option_line names value name
    while IFS= read -r option_line; do
        names=${option_line%% *}
        value=${option_line#* }
        [[ $option_line == *" "* ]] || value=""
        local -a each
        IFS=, read -ra each <<<"$names"
        for name in "${each[@]}"; do
            takes_value[$name]=$value
            if [[ $value == *:{*} ]]; then
                local listed=${value#*:\{}
                values[$name]=${listed%\}}
            elif [[ $value =~ ^[[:alnum:]]+(\|[[:alnum:]]+)+$ ]]; then
                # A value word of alternatives (si|us) lists them too.
                values[$name]=${value//|/,}
            fi
        done
    done < <(_qmr_option_lines "$command")

    # The value of the option before the cursor.
    local previous=""
    ((${#words[@]} > at)) && previous=${words[${#words[@]} - 1]}
    if [[ -n $previous && -n ${takes_value[$previous]+set} && -n ${takes_value[$previous]} ]]; then
        if [[ -n ${values[$previous]+set} ]]; then
            local -a listed
            IFS=, read -ra listed <<<"${values[$previous]}"
            _qmr_offer "$cur" "${listed[@]}"
        elif [[ ${takes_value[$previous]} == FILE* ]]; then
            _qmr_files "$cur" any
        fi
        return
    fi

    if [[ $cur == -* ]]; then
        _qmr_offer "$cur" "${!takes_value[@]}"
        return
    fi

    # Words that are no options or their values: the design files, then
    # (new and set) the assignments.
    local -i positional=0
    for ((i = at + 1; i < ${#words[@]}; i++)); do
        if [[ ${words[i]} == -* ]]; then
            [[ ${words[i]} != *=* && -n ${takes_value[${words[i]}]} ]] && ((i++))
            continue
        fi
        ((positional++))
    done

    if [[ ($command == new || $command == set) && $positional -ge 1 ]]; then
        local -a offered
        if [[ $cur == *=* ]]; then
            # bash replaces only the part after the '='.
            mapfile -t offered < <(_qmr_field_names "${cur%%=*}")
            _qmr_offer "${cur#*=}" "${offered[@]}"
        else
            mapfile -t offered < <(_qmr_fields)
            _qmr_offer "$cur" "${offered[@]/%/=}"
            compopt -o nospace 2>/dev/null
        fi
        return
    fi
    # A command that takes no argument (fields) offers nothing more.
    _qmr_takes_arguments "$command" && _qmr_files "$cur" design
}

# quenmar [--help | --version] [DESIGN.qmr]
_quenmar() {
    COMPREPLY=()
    local -a _qmr_words
    _qmr_split_line "${COMP_LINE:0:COMP_POINT}"
    local cur=${_qmr_words[${#_qmr_words[@]} - 1]}
    ((${#_qmr_words[@]} == 2)) || return
    if [[ $cur == -* ]]; then
        _qmr_offer "$cur" --help --version
    else
        _qmr_files "$cur" design
    fi
}

# kettro [--help | --version] INPUT [OUTPUT]: any files, "-" standard input
# or output.
_kettro() {
    COMPREPLY=()
    local -a _qmr_words
    _qmr_split_line "${COMP_LINE:0:COMP_POINT}"
    local cur=${_qmr_words[${#_qmr_words[@]} - 1]}
    local -i at=$((${#_qmr_words[@]} - 1))
    ((at == 1 || at == 2)) || return
    if [[ $cur == --* && $at == 1 ]]; then
        _qmr_offer "$cur" --help --version
    else
        _qmr_files "$cur" any
    fi
}

complete -F _qmr qmr
complete -F _quenmar quenmar
complete -F _kettro kettro

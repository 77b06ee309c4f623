# Bash completion for qmr: its commands, each command's options and their
# values, design files, and the name=value assignments of new and set with
# the field names and the names flange_type and flange_category take.
#
# Everything comes from the qmr being completed: the commands from
# `qmr --help`, a command's options from `qmr COMMAND --help` (an option
# shown with a value word takes a value; TEXT:{a,b} lists the values), the
# fields from `qmr fields`.  So a command or field that qmr gains is
# completed without a change here.
#
# Installed as share/bash-completion/completions/qmr, where bash-completion
# loads it on the first completion of qmr; it can also be sourced by hand.

# The lines of `qmr ARGUMENTS... --help` that show an option, each as
# "NAMES VALUE" or "NAMES" for a flag: "-o,--output FILE", "--json"; words
# after the value (REQUIRED) are dropped.
_qmr_option_lines() {
    command qmr "$@" --help 2>/dev/null |
        sed -n 's/^  \(-[^ ]*\)\( [^ ]\{1,\}\)\{0,1\}.*$/\1\2/p'
}

# The commands `qmr --help` lists under Subcommands.
_qmr_commands() {
    command qmr --help 2>/dev/null |
        sed -n '/^Subcommands:/,$s/^  \([a-z][a-z0-9_-]*\) .*/\1/p'
}

# The field names `qmr fields` lists (the first word of each line after
# the heading).
_qmr_fields() {
    command qmr fields 2>/dev/null | sed -n '2,$s/^\([a-z0-9_]*\) .*/\1/p'
}

# The names a coded field takes: the words after "by name:" in its line.
_qmr_field_names() {
    command qmr fields 2>/dev/null |
        sed -n "s/^$1 .*; by name: \(.*\)\$/\1/p" | tr -d ','
}

# Whether `qmr COMMAND --help` shows arguments after [OPTIONS] in its usage
# line: design files (report, check) as against none (fields).
_qmr_takes_arguments() {
    command qmr "$1" --help 2>/dev/null | sed -n '1,3p' | grep -q '^Usage: .*\[OPTIONS\] [^ ]'
}

# Design files and folders for the word $1; readline marks the folders
# with a slash and quotes what needs it.
_qmr_design_files() {
    local IFS=$'\n'
    COMPREPLY+=($(compgen -d -- "$1"))
    COMPREPLY+=($(compgen -f -X '!*.[qQ][mM][rR]' -- "$1"))
    compopt -o filenames 2>/dev/null
}

_qmr() {
    COMPREPLY=()
    # The words as the user typed them up to the cursor, split on blanks
    # only: bash splits "flange_type=ra" at the '=' too.
    local line=${COMP_LINE:0:COMP_POINT}
    local -a words
    read -ra words <<<"$line"
    local cur=""
    if [[ $line != *[[:space:]] && ${#words[@]} -gt 0 ]]; then
        cur=${words[${#words[@]} - 1]}
        unset 'words[${#words[@]}-1]'
    fi

    # The command: the first word after qmr that is not an option.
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
        COMPREPLY=($(compgen -W "$(_qmr_commands) --help --version" -- "$cur"))
        return
    fi

    # The command's options: which take a value, and the values listed.
    local -A takes_value=() values=()
    local option_line names value name
    while IFS= read -r option_line; do
        names=${option_line%% *}
        value=${option_line#* }
        [[ $option_line == *" "* ]] || value=""
        for name in ${names//,/ }; do
            takes_value[$name]=$value
            if [[ $value == *:{*} ]]; then
                local listed=${value#*:\{}
                values[$name]=${listed%\}}
            fi
        done
    done < <(_qmr_option_lines "$command")

    # The value of the option before the cursor.
    local previous=${words[${#words[@]} - 1]}
    if [[ ${#words[@]} -gt $at && -n ${takes_value[$previous]+set} && -n ${takes_value[$previous]} ]]; then
        if [[ -n ${values[$previous]+set} ]]; then
            COMPREPLY=($(compgen -W "${values[$previous]//,/ }" -- "$cur"))
        elif [[ ${takes_value[$previous]} == FILE* ]]; then
            local IFS=$'\n'
            COMPREPLY=($(compgen -f -- "$cur"))
            compopt -o filenames 2>/dev/null
        fi
        return
    fi

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "${!takes_value[*]}" -- "$cur"))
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
        if [[ $cur == *=* ]]; then
            # bash replaces only the part after the '='.
            local field=${cur%%=*}
            COMPREPLY=($(compgen -W "$(_qmr_field_names "$field")" -- "${cur#*=}"))
        else
            COMPREPLY=($(compgen -S = -W "$(_qmr_fields)" -- "$cur"))
            compopt -o nospace 2>/dev/null
        fi
        return
    fi
    # A command that takes no argument (fields) offers nothing more.
    _qmr_takes_arguments "$command" && _qmr_design_files "$cur"
}

complete -F _qmr qmr

# A drop-down choice for the dialogs: a read-only combobox over a variable.

proc combobox {path variable values} {
    ttk::combobox $path -state readonly -textvariable $variable -values $values \
        -width [combobox_width $values]
    return $path
}

proc combobox_width {values} {
    set width 4
    foreach value $values {
        set width [expr {max($width, [string length $value] + 1)}]
    }
    return $width
}

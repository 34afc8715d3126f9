# The TrueType text dialog comes with the text geometry; the font folder is
# on the Files tab of the settings.

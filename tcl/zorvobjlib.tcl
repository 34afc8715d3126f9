# The object library browser comes with the native model format; its folder
# is on the Files tab of the settings.

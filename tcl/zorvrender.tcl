# Rendering the model with an outside renderer: the dialog comes with the
# renderer's exporter. Its settings are on the Advanced tab of the settings.

# Which libraries each benchmark links, by executable name.

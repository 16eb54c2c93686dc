export const APP_NAME = "Velmora";
export const APP_VERSION = "1.1.48";
export const APP_BUILD = "153";

export * from "./common";
export * from "./envelope";
export * from "./calc";
export * from "./writer";
export * from "./slides";
export * from "./pdf";
export * from "./records";
